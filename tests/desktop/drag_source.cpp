// SPDX-License-Identifier: MIT
// velq-drag-source: a small window that holds one file, as a file manager's icon does. A
// press of the mouse on it starts dragging the file (text/uri-list over XDND), so a test can
// drop a real file on the app with the X server's own pointer (xdotool).
//
//   velq-drag-source <file>     the window is titled "velq-drag-source"; prints "drop accepted"
//                               or "drop refused" after one drag and ends 10 s later
#include <QDrag>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QRasterWindow>
#include <QTimer>
#include <QUrl>

#include <cstdio>

namespace {

class FileIcon final : public QRasterWindow
{
public:
    explicit FileIcon(QString path)
        : m_path(std::move(path))
    {
        setTitle(QStringLiteral("velq-drag-source"));
        resize(220, 80);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const QRect area(QPoint(0, 0), size());
        p.fillRect(area, QColor(0xE8, 0xEE, 0xF8));
        p.drawText(area, Qt::AlignCenter, QFileInfo(m_path).fileName());
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        auto *drag = new QDrag(this);
        auto *data = new QMimeData;
        data->setUrls({QUrl::fromLocalFile(m_path)});
        drag->setMimeData(data);
        const Qt::DropAction action = drag->exec(Qt::CopyAction);
        std::printf("drop %s\n", action == Qt::CopyAction ? "accepted" : "refused");
        std::fflush(stdout);
        // Under X11 the drag ends at the drop, before the target has read the data: the
        // window keeps serving it for a while, as a file manager does.
        QTimer::singleShot(10000, qApp, &QGuiApplication::quit);
    }

private:
    QString m_path;
};

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: velq-drag-source <file>\n");
        return 2;
    }
    FileIcon icon(QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath());
    icon.setPosition(0, 0);
    icon.show();
    return QGuiApplication::exec();
}
