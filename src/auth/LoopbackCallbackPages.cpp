// SPDX-License-Identifier: MIT
#include "auth/LoopbackCallbackPages.h"

namespace LoopbackCallbackPages {

namespace {

// Builds the HTML pages and the raw HTTP reply that the callback listener writes to the browser. A
// request's outcome goes through response(), which picks the success, failure or probe text, has
// page() put it in the common document frame, and passes the result to httpResponse() for the
// headers. The functions keep no state, so they can be called in any order. The two message
// functions supply plain text for the failure page.
QString page(const QString &blockStyle, const QString &content)
{
    // The two-argument arg() fills both places in one pass, so a "%1" or "%2" inside content stays
    // literal text. blockStyle is appended to an existing declaration and therefore has to start
    // with ";"; an empty one leaves just "text-align:center".
    return QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>VELQ</title></head>"
                          "<body style=\"font-family:-apple-system,system-ui,sans-serif;display:flex;"
                          "justify-content:center;align-items:center;height:100vh;margin:0;background:#f5f5f5\">"
                          "<div style=\"text-align:center%1\">%2</div></body></html>")
        .arg(blockStyle, content);
}

QString successPage()
{
    return page({}, QStringLiteral("<h2>Sign-in successful!</h2><p>You can close this tab and return to VELQ AI.</p>"));
}

QString failurePage(const QString &message)
{
    // The message can be the error text of the request itself, so it is escaped before it enters
    // the markup: "<b>" is shown as typed.
    return page({}, QStringLiteral("<h2>Sign-in failed</h2><p>%1</p><p>Please return to VELQ and try again.</p>")
                        .arg(message.toHtmlEscaped()));
}

// The browser never sends a fragment: a redirect that put the values there lands here
// without them, and the script asks again with the values in the query.
QString probePage()
{
    // The script reads the fragment only when the query is empty, and stops if none of its four
    // keys is there. It copies just those keys, without empty values, to the same origin and path,
    // and replace() keeps the first URL out of the tab's history.
    return page(
        QStringLiteral(";max-width:560px;padding:0 16px"),
        QStringLiteral(
            "<h2>VELQ callback listener is active</h2>"
            "<p id=\"status\">Complete sign-in in the WorkOS tab/window. If you opened this callback URL manually, "
            "return to VELQ and click <strong>Open sign-in page</strong>.</p>"
            "<p style=\"color:#666\">This page should receive <code>code</code> and <code>state</code> query values "
            "automatically after authentication.</p>"
            "<script>(function(){try{"
            "var raw='';"
            "if(window.location.search.length>1){raw=window.location.search.substring(1);}"
            "else if(window.location.hash.length>1){raw=window.location.hash.substring(1);}"
            "else{return;}"
            "var params=new URLSearchParams(raw);"
            "var keys=['code','state','error','error_description'];"
            "if(!keys.some(function(k){return params.has(k);})){return;}"
            "var relay=new URL(window.location.origin+window.location.pathname);"
            "keys.forEach(function(k){var v=params.get(k);if(v){relay.searchParams.set(k,v);}});"
            "if(relay.search.length>1){"
            "document.getElementById('status').textContent='Received OAuth values. Finalizing sign-in callback...';"
            "window.location.replace(relay.toString());}"
            "}catch(e){}})();</script>"));
}

} // namespace

QString backendCallbackMessage()
{
    return QStringLiteral("This callback URL was reached without OAuth code/state. WorkOS is likely using a "
                          "web/backend redirect URI. Update WorkOS redirects to use localhost loopback callback URIs.");
}

QString foreignCallbackMessage()
{
    return QStringLiteral("This callback does not belong to the sign-in in progress.");
}

QByteArray response(bool success, const std::optional<QString> &message)
{
    // Success wins over a message, which is then ignored.
    if (success)
        return httpResponse(successPage());
    if (message)
        return httpResponse(failurePage(*message));
    return httpResponse(probePage());
}

QByteArray httpResponse(const QString &html)
{
    // Content-Length counts bytes, so the text is encoded before it is measured: "é" is one
    // character but two bytes.
    const QByteArray body = html.toUtf8();
    return QByteArrayLiteral("HTTP/1.1 200 OK\r\n"
                             "Content-Type: text/html; charset=utf-8\r\n"
                             "Cache-Control: no-store\r\n"
                             "X-Content-Type-Options: nosniff\r\n"
                             "Referrer-Policy: no-referrer\r\n"
                             "Connection: close\r\n"
                             "Content-Length: ")
        + QByteArray::number(body.size()) + QByteArrayLiteral("\r\n\r\n") + body;
}

} // namespace LoopbackCallbackPages
