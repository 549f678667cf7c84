// SPDX-License-Identifier: MIT
// The "mailto" link of a drafted e-mail: exact links for ordinary and awkward drafts, and the
// recipients refused because they would add recipients or headers of their own.
#include "integrations/MailDraft.h"

#include <gtest/gtest.h>

namespace {

TEST(MailDraft, LinksEncodeEveryReservedCharacterOfSubjectAndBody)
{
    struct Case
    {
        const char *address;
        const char *subject;
        const char *body;
        const char *link;
    };
    const Case cases[] = {
        {"ann@example.com", "Hello", "Hi Ann", "mailto:ann@example.com?subject=Hello&body=Hi%20Ann"},
        // Line breaks, the query's own delimiters, "+" (a blank to some readers), "#" and "%".
        {"ann@example.com", "Q&A = 100% + more #1", "Line one\nLine two\r\nbcc: x@y.z",
         "mailto:ann@example.com?subject=Q%26A%20%3D%20100%25%20%2B%20more%20%231"
         "&body=Line%20one%0ALine%20two%0D%0Abcc%3A%20x%40y.z"},
        // A subject trying to start a second query item, and text outside ASCII as UTF-8.
        {"b.lee+jobs@example.org", "x&cc=boss@example.org", "Привет — €",
         "mailto:b.lee+jobs@example.org?subject=x%26cc%3Dboss%40example.org"
         "&body=%D0%9F%D1%80%D0%B8%D0%B2%D0%B5%D1%82%20%E2%80%94%20%E2%82%AC"},
        {"ann@example.com", "", "", "mailto:ann@example.com?subject=&body="},
    };
    for (const Case &c : cases) {
        const auto url = MailDraft::mailtoUrl(QString::fromUtf8(c.address), QString::fromUtf8(c.subject),
                                              QString::fromUtf8(c.body));
        ASSERT_TRUE(url.has_value()) << c.address;
        EXPECT_EQ(url->toEncoded(QUrl::FullyEncoded), QByteArray(c.link)) << c.subject;
        EXPECT_EQ(url->scheme(), QStringLiteral("mailto"));
        EXPECT_EQ(url->path(), QString::fromUtf8(c.address));
    }
}

TEST(MailDraft, RecipientsThatWouldAddRecipientsOrHeadersAreRefused)
{
    const char *refused[] = {
        "",
        "ann@example.com\r\nBcc: boss@example.org",
        "ann@example.com\nbcc@example.org",
        "ann@example.com?cc=boss@example.org",
        "ann@example.com&bcc=boss@example.org",
        "ann@example.com,boss@example.org",
        "ann@example.com;boss@example.org",
        "ann @example.com",
        "ann@example.com\tx",
        "ann%0Abcc@example.org",
        "ann@example.com\u2028",
        "ann@exa\u200Bmple.com",
        "ann@example.com@boss.example.org",
        "//ann@example.com", // a link would read "ann@example.com" as a host of its own: none can be made
    };
    for (const char *address : refused) {
        const QString text = QString::fromUtf8(address);
        EXPECT_FALSE(MailDraft::isSingleAddress(text)) << address;
        EXPECT_FALSE(MailDraft::mailtoUrl(text, QStringLiteral("s"), QStringLiteral("b")).has_value()) << address;
    }
    for (const char *address : {"ann@example.com", "o'brien+x@example.co.uk", "андрей@пример.рф", "/ann@example.com"}) {
        EXPECT_TRUE(MailDraft::isSingleAddress(QString::fromUtf8(address))) << address;
        EXPECT_TRUE(MailDraft::mailtoUrl(QString::fromUtf8(address), QStringLiteral("s"), QStringLiteral("b")).has_value())
            << address << " an accepted address always makes a link";
    }
}

TEST(MailDraft, ClipboardTextIsTheSubjectLineABlankLineAndTheBody)
{
    EXPECT_EQ(MailDraft::clipboardText(QStringLiteral("Next steps"), QStringLiteral("Hi Ann,\nThanks.")),
              QStringLiteral("Subject: Next steps\n\nHi Ann,\nThanks."));
}

} // namespace
