// SPDX-License-Identifier: MIT
#pragma once

#include "AuroraLevel.h"

#include <QImage>
#include <QQuickItem>

#include <memory>

class TickSubscription;

/// @brief The animated aurora background: soft curtains of colour rising from the bottom
/// edge, drifting with time and swelling with an audio level.
///
/// Nothing is blurred while it moves. Once for each size and look (fades, blur, hue, scale,
/// the window's pixel ratio) a worker thread draws a handful of key pictures of the aurora a
/// few seconds of its time apart (`keyPictureCount`, `keySpacing`): the colours at a reduced
/// resolution (`renderScale` pixels per point), scaled up to the screen's resolution with
/// the grain drawn over them there. Motion then only cross-fades from one key picture to the
/// next, looping, and follows the level by stretching them up from the bottom edge and fading
/// them: the scene graph composes textures it already holds. The rows at the top and bottom
/// that are the same in every key picture (a soft aurora's grain veil, where the curtains
/// never reach) are drawn once from the first picture while only the rows between them
/// cross-fade, so a frame repaints only the part of the window that moves. Under reduced
/// motion the item shows one picture, the aurora at rest, made again only when its size or
/// look changes.
///
/// Nothing is drawn or moved while the item is not on screen. The first picture is asked for
/// after the window has shown a frame with the item in it, so that drawing it takes no time
/// from a screen's first frame. The level the item is created with is never applied: only
/// later changes move the drawn level. A soft background that moves slowly may show fewer
/// frames than the clock ticks (`frameRate`): each one costs the window a repaint of
/// everything over it. Once its level has settled it asks the clock for no more ticks than
/// frames. A background may also wait a moment after that first frame before its
/// first picture (`startDelay`), so that a screen replaced at once (a splash that finds
/// nothing to wait for) never draws one.
class GeminiAurora : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(float level READ level WRITE setLevel NOTIFY levelChanged)
    Q_PROPERTY(double displayLevel READ displayLevel NOTIFY displayLevelChanged)
    Q_PROPERTY(double targetLevel READ targetLevel NOTIFY displayLevelChanged)
    Q_PROPERTY(double hueRotation READ hueRotation WRITE setHueRotation NOTIFY lookChanged)
    Q_PROPERTY(double extraBlur READ extraBlur WRITE setExtraBlur NOTIFY lookChanged)
    /// Points over which the drawing fades in from the item's top edge (0: none).
    Q_PROPERTY(double topFade READ topFade WRITE setTopFade NOTIFY lookChanged)
    Q_PROPERTY(double bottomFade READ bottomFade WRITE setBottomFade NOTIFY lookChanged)
    /// Turned upside down: the curtains hang from the top edge. The pictures are turned once
    /// when they are made, so that drawing them is a plain copy (a mirroring transform sends
    /// every pixel of the software renderer's frames through its scaling path).
    Q_PROPERTY(bool mirrored READ mirrored WRITE setMirrored NOTIFY lookChanged)
    Q_PROPERTY(double renderScale READ renderScale WRITE setRenderScale NOTIFY lookChanged)
    /// How much of the aurora shows over what is behind it, 0…1 (as an opacity would).
    Q_PROPERTY(double strength READ strength WRITE setStrength NOTIFY lookChanged)
    /// The plain colour behind the item, when it has one (the window's background): the
    /// pictures are then drawn over it once, at `strength`, and shown opaque. A renderer
    /// paints nothing under an opaque picture, and cross-fades two of them by laying the
    /// later one over the earlier: half the blending of two translucent pictures. Transparent
    /// (the default): the pictures are translucent, over whatever lies behind.
    Q_PROPERTY(QColor backdrop READ backdrop WRITE setBackdrop NOTIFY lookChanged)
    /// Frames per second drawn at most while the aurora moves; 0: one at every tick of the
    /// animation clock. The level keeps easing at every tick in between.
    Q_PROPERTY(double frameRate READ frameRate WRITE setFrameRate NOTIFY lookChanged)
    /// Milliseconds on the animation clock from the first frame the window showed with the
    /// item to its first picture (0: at once). Not waited for under reduced motion, whose
    /// clock does not tick.
    Q_PROPERTY(int startDelay READ startDelay WRITE setStartDelay NOTIFY lookChanged)
    Q_PROPERTY(bool animating READ animating NOTIFY animatingChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY framesChanged)
    /// Pictures drawn by the worker (each key picture counts one).
    Q_PROPERTY(int framesDrawn READ framesDrawn NOTIFY framesChanged)
    /// Frames the item asked the window for while moving.
    Q_PROPERTY(int framesShown READ framesShown NOTIFY framesChanged)
    /// Rows of the pictures, as the scene graph gets them, that every key picture shares at
    /// the top and bottom: shown once while the rows between them move.
    Q_PROPERTY(int stillRows READ stillRows NOTIFY framesChanged)
public:
    explicit GeminiAurora(QQuickItem *parent = nullptr);
    ~GeminiAurora() override;

    [[nodiscard]] float level() const { return m_input; }
    void setLevel(float level);
    [[nodiscard]] double displayLevel() const { return m_level.display(); }
    [[nodiscard]] double targetLevel() const { return m_level.target(); }
    [[nodiscard]] double hueRotation() const { return m_hueRotation; }
    void setHueRotation(double degrees);
    [[nodiscard]] double extraBlur() const { return m_extraBlur; }
    void setExtraBlur(double points);
    [[nodiscard]] double topFade() const { return m_topFade; }
    void setTopFade(double points);
    [[nodiscard]] double bottomFade() const { return m_bottomFade; }
    void setBottomFade(double points);
    [[nodiscard]] bool mirrored() const { return m_mirrored; }
    void setMirrored(bool mirrored);
    [[nodiscard]] double renderScale() const { return m_renderScale; }
    void setRenderScale(double scale);
    [[nodiscard]] double strength() const { return m_strength; }
    void setStrength(double strength);
    [[nodiscard]] QColor backdrop() const { return m_backdrop; }
    void setBackdrop(const QColor &colour);
    [[nodiscard]] double frameRate() const { return m_frameRate; }
    void setFrameRate(double framesPerSecond);
    [[nodiscard]] int startDelay() const { return m_startDelay; }
    void setStartDelay(int milliseconds);
    [[nodiscard]] bool animating() const;
    [[nodiscard]] bool busy() const { return m_busy; }
    [[nodiscard]] int framesDrawn() const { return m_framesDrawn; }
    [[nodiscard]] int framesShown() const { return m_framesShown; }
    [[nodiscard]] int stillRows() const { return m_still.top + m_still.bottom; }
    /// The first key picture: the aurora at rest, as reduced motion shows it (upright, also
    /// when the item is mirrored).
    [[nodiscard]] QImage lastFrame() const { return m_pictures.isEmpty() ? QImage() : m_pictures.constFirst(); }
    /// The key pictures as the scene graph is given them (at the window's pixels on the
    /// software renderer, turned over when mirrored).
    [[nodiscard]] QList<QImage> textures() const { return m_textures; }
    /// Key pictures made while moving, and the aurora time between two of them.
    static constexpr int keyPictureCount = 5;
    static constexpr float keySpacing = 3.0f;

    /// What the item shows at aurora time @p time: key picture @p first at opacity
    /// 1 - @p mix and the next one (looping) at @p mix.
    struct Blend
    {
        int first = 0;
        int second = 0;
        double mix = 0;
    };
    [[nodiscard]] static Blend blendAt(double time, int count);
    /// How much taller the curtains stand at @p level than in pictures made at @p madeAt,
    /// and how much of their colour shows (at most all).
    [[nodiscard]] static double stretchFor(double level, double madeAt);
    [[nodiscard]] static double fadeFor(double level, double madeAt);

    /// Rows at the top and at the bottom of @p pictures (all of one size) that are the same
    /// in each, less a margin of two rows next to the ones that differ, so that smoothing the
    /// moving part samples only rows the still part shares. All rows when none differ.
    struct StillRows
    {
        int top = 0;
        int bottom = 0;
    };
    [[nodiscard]] static StillRows stillRowsOf(const QList<QImage> &pictures);

    /// @p texture (premultiplied) at @p strength over the opaque @p backdrop: an opaque picture.
    [[nodiscard]] static QImage overBackdrop(const QImage &texture, const QColor &backdrop, double strength);
    /// The opacities the key pictures are shown at for @p blend: translucent pictures each
    /// at its share; opaque ones (@p opaque) the earlier in drawing order at full and the
    /// later over it at its share, which makes the same cross-fade.
    [[nodiscard]] static QList<double> opacitiesFor(Blend blend, int count, bool opaque);

Q_SIGNALS:
    void levelChanged();
    void displayLevelChanged();
    void lookChanged();
    void animatingChanged();
    void framesChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData &data) override;

private:
    struct Mailbox;
    void onTick();
    void refresh();
    void updatePace();
    /// Milliseconds between two frames at the frame rate (0: no cap).
    [[nodiscard]] qint64 framePeriodMs() const;
    void requestFrame();
    void requestPictures();
    void pictureReady(int generation, int index, bool last, const QImage &picture, const QImage &texture,
                      StillRows still);
    [[nodiscard]] float motionTime();
    /// What the pictures depend on: when it changes they are made anew. (Compared at every
    /// frame, so a plain value rather than a text.)
    struct Look
    {
        QSizeF size;
        double renderScale = 0;
        double pixelScale = 0;
        double hueRotation = 0;
        double extraBlur = 0;
        double topFade = 0;
        double bottomFade = 0;
        QRgb backdrop = 0; ///< 0 for none (an opaque colour's value carries its alpha)
        double strength = 1;
        bool still = false;
        bool mirrored = false;
        bool operator==(const Look &) const = default;
    };
    [[nodiscard]] Look look() const;
    /// Whether the pictures are drawn over an opaque backdrop (and shown opaque).
    [[nodiscard]] bool hasBackdrop() const { return m_backdrop.alpha() == 255; }
    [[nodiscard]] double pixelScale() const;
    /// Whether a picture of @p texture pixels lands on the window's pixels one for one (the
    /// software renderer, the item moved by whole pixels and at most mirrored).
    [[nodiscard]] bool landsOnWholePixels(QSize texture) const;

    TickSubscription *m_ticks;
    QMetaObject::Connection m_exposure;
    std::shared_ptr<Mailbox> m_mailbox;
    AuroraLevel m_level;
    float m_input = 0.0f;
    double m_hueRotation = 0;
    double m_extraBlur = 0;
    double m_topFade = 0;
    double m_bottomFade = 0;
    bool m_mirrored = false;
    double m_renderScale = 1.0 / 3.0;
    double m_strength = 1.0;
    QColor m_backdrop = Qt::transparent;
    double m_frameRate = 0;
    qint64 m_lastFrameMs = -1; ///< when the last frame was asked for, on the clock's time
    qint64 m_shownAtMs = -1; ///< when the window showed a frame with the item, on the clock's time
    int m_startDelay = 0;
    bool m_shown = false; ///< The window has shown a frame with the item in it.
    bool m_busy = false;
    bool m_pending = false;
    bool m_newPictures = false;
    int m_framesDrawn = 0;
    int m_framesShown = 0;
    int m_generation = 0; ///< pictures of an older generation are of an older look
    Look m_look;          ///< the look the pictures were made for
    double m_requestedLevel = 0.08; ///< the level of the pictures being made
    double m_madeAtLevel = 0.08;   ///< the level of the pictures shown
    double m_timeOrigin = 0;       ///< aurora time at which the motion started
    int m_pictureGeneration = 0;   ///< changes with each new set of pictures
    int m_nodeGeneration = -1;     ///< the set the scene graph's textures were made from
    qsizetype m_nodePictures = 0;  ///< how many of them have a texture
    QList<QImage> m_pictures;
    QList<QImage> m_textures; ///< the same, as the scene graph is given them
    StillRows m_still;        ///< of the textures, once all key pictures are there
};
