/*
 * Turns the error window's fields into an HTML report held as a list of lines, one tag or text per
 * entry, then joins those lines into the single text that is both saved to a file and mailed.
 */
#include "support/error_report.h"

namespace {

QString esc(const QString& text) {
    return text.toHtmlEscaped();
}

} // namespace

QStringList HataRaporu(const ErrorReportFields& f) {
    QString description = esc(f.description);
    // The CRLF pair is replaced before lone LF and CR, so a Windows break gives one <br> and not
    // two. Escaping happens first so these tags survive: "a<b\r\nc" becomes "a&lt;b<br>c".
    description.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
    description.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    description.replace(QLatin1Char('\r'), QStringLiteral("<br>"));

    QStringList l;
    // Each field value is escaped on its own before it is joined to its tag, so markup characters
    // in a field show as text.
    l << QStringLiteral("<html>") << QStringLiteral("<Title>Hata Bildirim Raporu</Title>")
      << QStringLiteral("<Body style=\"font-family: verdana;\">") << QStringLiteral("<Center>")
      << QStringLiteral("<H4>Vexa Yazılım") << QStringLiteral("<br>Hata Bildirim Raporu<br><H4>")
      << QStringLiteral("<HR Style=\"Color: Red;\">") << QStringLiteral("<Table Width=\"100%\">")
      << QStringLiteral("<TR>") << QStringLiteral("<TD Width='17%'><b>Program Türü")
      << QStringLiteral("<TD Style=\"Color: Navy;\"><b>") + esc(f.company) +
             QStringLiteral(" Müşteri Korventa<b>")
      << QStringLiteral("<TR>") << QStringLiteral("<TR>")
      << QStringLiteral("<TD Width='17%'><b>Hata Alan Müşteri<b>")
      << QStringLiteral("<TD Style=\"Color: Navy;\"><b>") + esc(f.customerCode) + QStringLiteral(" - ") +
             esc(f.customerName) + QStringLiteral("<b>")
      << QStringLiteral("<TR>") << QStringLiteral("<TR>")
      << QStringLiteral("<TD Width='17%'><b>Program Versiyonu")
      << QStringLiteral("<TD Style=\"Color: Navy;\"><b>") + esc(f.version) + QStringLiteral("<b>")
      << QStringLiteral("<TR>") << QStringLiteral("<TD><b>Tarih")
      << QStringLiteral("<TD Style=\"Color: Navy;\"><B>") + esc(f.time) << QStringLiteral("<TR>")
      << QStringLiteral("<TD><b>Başlık<TD>") << esc(f.title) << QStringLiteral("<TR>")
      << QStringLiteral("<TD><b>Sınf Adı<TD>") << esc(f.className) << QStringLiteral("<TR>")
      << QStringLiteral("<TD><b>Hatayı oluşturan<TD>") << esc(f.sender) << QStringLiteral("<TR>")
      << QStringLiteral("<TD><b>Hata açıklaması<TD>") << description << QStringLiteral("</Table>")
      << QStringLiteral("<BR><HR Style=\"Color: navy;\"> ") << QStringLiteral("</Center>")
      << QStringLiteral("</Body>") << QStringLiteral("</html>");
    return l;
}

// Every line ends with a newline, the last one included: ["<html>", "</html>"] gives
// "<html>\n</html>\n".
QString reportText(const QStringList& lines) {
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}
