/*
 * Fills the demo's promotional tables from three fixed tables of texts, and gives the database
 * tool the pictures and HTML pages that those rows point to. The strip table feeds two functions.
 * demoPictures says what to draw for each file, and fillDemoContent writes one banner or footer
 * row per strip, whose address is the served base plus the same file name, so the two stay in step
 * by construction. Messages and ticker texts go to their own tables, all with one validity window.
 * The settings row is then pointed at the two pages that demoPages returns.
 */
#include "server/demo_content.h"

#include "server/sqlite_util.h"

#include <QDateTime>

namespace kvserver {

namespace {

// One banner or footer strip. konum decides both the table it goes to and the picture size.
// islink, aramaText, marka and link are written unchanged into the row, and link is a path
// relative to the served base.
struct DemoStrip {
    const char* konum; // "L", "R" or "" for the footer
    const char* file;
    const char* title;
    const char* subtitle;
    quint32 background;
    const char* islink;
    const char* aramaText;
    const char* marka;
    const char* link;
};

// Banner pictures are 345 × 80, footer pictures 1280 × 60 (the strips' sizes).
const DemoStrip kStrips[] = {
    {"L", "banner-sol-1.png", "Fren Balatalarında %15 İndirim", "Korvane ve Dorvex markalarında", 0xC0392B,
     "A", "BALATA", "", ""},
    {"L", "banner-sol-2.png", "Dorvex Filtre Haftası", "Yağ, hava ve polen filtreleri", 0x1F618D, "A", "",
     "Dorvex", ""},
    {"L", "banner-sol-3.png", "Yeni Sezon Kataloğu Yayında", "Çift tıklayın, web sitemizde inceleyin",
     0x117A65, "W", "", "", "/kampanya.html"},
    {"L", "banner-sol-4.png", "Kış Bakım Kampanyası", "Akü ve antifrizde avantajlı fiyatlar", 0x6C3483, "A",
     "AKÜ", "", ""},
    {"R", "banner-sag-1.png", "Almiron Debriyaj Setleri", "Stoktan hemen teslim", 0xD35400, "A", "",
     "Almiron", ""},
    {"R", "banner-sag-2.png", "Aynı Gün Kargo", "Saat 15:00'e kadar verilen siparişlerde", 0x2E4053, "W", "",
     "", "/duyuru.html"},
    {"R", "banner-sag-3.png", "Tekvarda Amortisörler", "Yerli üretim, 2 yıl garanti", 0x1E8449, "A", "",
     "Tekvarda", ""},
    {"", "footer-1.png", "Tervado Otomotiv · Yedek Parçada Güvenilir Çözüm Ortağınız",
     "Destek hattı: 0 850 000 00 00", 0x34495E, "W", "", "", "/kampanya.html"},
    {"", "footer-2.png", "Ödemelerinizi sanal POS ile güvenle yapabilirsiniz",
     "Taksit seçenekleri için tıklayın", 0x7D3C98, "", "", "", ""},
    {"", "footer-3.png", "Fren Diskleri ve Balatalar Bir Arada", "Çift tıklayın, ürünleri listeleyelim",
     0xB03A2E, "A", "FREN", "", ""},
};

// One message row; tip and yeri are copied unchanged into TIP and YERI.
struct DemoMessage {
    const char* tip;
    const char* yeri;
    const char* text;
};

const DemoMessage kMessages[] = {
    {"M", "A",
     "Tervado B2B sipariş sistemine hoş geldiniz. Bu hafta fren ve filtre ürünlerinde kampanya "
     "fiyatları geçerlidir; ayrıntılar için Kampanya ve Duyurular sayfasına bakınız."},
    {"M", "P", "Hatırlatma: saat 15:00'e kadar verilen siparişler aynı gün kargoya verilir."},
    {"M", "P", "Yeni sezon kataloğumuz yayında. Katalog sayfasından inceleyebilirsiniz."},
};

// Ticker texts with a second figure kept as text; it is turned into an integer when bound to the
// sure column.
const char* const kTicker[][2] = {
    {"Fren balatalarında %15 indirim kampanyası ay sonuna kadar sürüyor.", "20"},
    {"Saat 15:00'e kadar verilen siparişler aynı gün kargoda.", "15"},
    {"Dorvex filtre haftası: yağ, hava ve polen filtrelerinde özel fiyatlar.", "20"},
    {"Cari hesap ekstrenize Finans sayfasından ulaşabilirsiniz.", "15"},
};

// The stored form of a date at midnight, used for the start and end of every content row.
QString stamp(const QDate& d) {
    return storedDateTime(QDateTime(d, QTime(0, 0)));
}

} // namespace

QString demoContentBase() {
    return QStringLiteral("http://127.0.0.1:%1/").arg(kDemoContentPort);
}

// One picture per strip, in strip order. Footers are 1280 × 60 and banners 345 × 80, always with
// white (0xFFFFFF) text on the strip's own background.
QList<DemoPicture> demoPictures() {
    QList<DemoPicture> list;
    for (const DemoStrip& s : kStrips) {
        const bool footer = *s.konum == 0;
        list << DemoPicture{QString::fromUtf8(s.file),
                            footer ? 1280 : 345,
                            footer ? 60 : 80,
                            s.background,
                            0xFFFFFF,
                            QString::fromUtf8(s.title),
                            QString::fromUtf8(s.subtitle)};
    }
    return list;
}

QList<DemoPage> demoPages() {
    // %1 is used twice in the template, so the title appears in both the head and the heading.
    const auto page = [](const char* title, const char* body) {
        return QStringLiteral(
                   "<!DOCTYPE html><html lang=\"tr\"><head><meta charset=\"utf-8\"><title>%1</title>"
                   "</head><body style=\"font-family:sans-serif\"><h1>%1</h1>%2</body></html>")
            .arg(QString::fromUtf8(title), QString::fromUtf8(body));
    };
    return {
        {QStringLiteral("kampanya.html"),
         page(
             "Kampanyalar",
             "<h2>Fren Balatalarında %15 İndirim</h2><p>Korvane ve Dorvex marka fren balatalarında ay sonuna "
             "kadar %15 indirim.</p><h2>Dorvex Filtre Haftası</h2><p>Yağ, hava ve polen filtrelerinde özel "
             "fiyatlar.</p><h2>Kış Bakım Kampanyası</h2><p>Akü ve antifrizde avantajlı fiyatlar.</p>")},
        {QStringLiteral("duyuru.html"),
         page("Duyurular",
              "<h2>Aynı Gün Kargo</h2><p>Saat 15:00'e kadar verilen siparişler aynı gün kargoya verilir.</p>"
              "<h2>Yeni Sezon Kataloğu</h2><p>Yeni sezon kataloğumuz yayındadır.</p>")},
    };
}

// Every row written here is valid from 30 days before today to two years after it, so the content
// shows for the whole life of a demo file.
void fillDemoContent(sqlite3* db, const QDate& today) {
    const QString base = demoContentBase();
    const QString from = stamp(today.addDays(-30));
    const QString until = stamp(today.addYears(2));
    Stmt banner(db, "INSERT INTO TB_BANNER (KONUM, SIRA, RESIM_ADRES, ARAMATEXT, MARKA, LINK, ISLINK, "
                    "BASLAMA_ZAMANI, BITIS_ZAMANI) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    Stmt footer(db, "INSERT INTO TB_FOOTER (SIRA, RESIM_ADRES, ARAMATEXT, MARKA, LINK, ISLINK, "
                    "BASLAMA_ZAMANI, BITIS_ZAMANI) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    // A single counter runs across both tables, so the seven banners get SIRA 1 to 7 and the three
    // footers 8 to 10.
    int order = 0;
    for (const DemoStrip& s : kStrips) {
        ++order;
        const std::string address = (base + QString::fromUtf8(s.file)).toStdString();
        // The leading '/' of the link is dropped before it is joined to the base, which already
        // ends in '/'. So "/kampanya.html" becomes the base followed by "kampanya.html". An empty
        // link stays empty.
        const std::string link =
            *s.link ? (base + QString::fromUtf8(s.link).mid(1)).toStdString() : std::string();
        Stmt& st = *s.konum ? banner : footer;
        // Only the banner statement has KONUM as its first parameter. The index counter lets both
        // statements share the binding code that follows, shifted by one for banners.
        int i = 1;
        if (*s.konum)
            st.bindText(i++, s.konum);
        st.bindInteger(i++, order);
        st.bindText(i++, address);
        st.bindText(i++, s.aramaText);
        st.bindText(i++, s.marka);
        st.bindText(i++, link);
        st.bindText(i++, s.islink);
        st.bindText(i++, from.toStdString());
        st.bindText(i++, until.toStdString());
        st.run();
    }

    Stmt message(db, "INSERT INTO TB_REKLAM (TIP, ACIKLAMA, YERI, BASLAMA_ZAMANI, BITIS_ZAMANI) "
                     "VALUES (?, ?, ?, ?, ?)");
    for (const DemoMessage& m : kMessages)
        message.bindText(1, m.tip)
            .bindText(2, m.text)
            .bindText(3, m.yeri)
            .bindText(4, from.toStdString())
            .bindText(5, until.toStdString())
            .run();

    Stmt ticker(db, "INSERT INTO TB_YURUYENYAZI (SIRA, yazi, sure, BASLAMA_ZAMANI, BITIS_ZAMANI) "
                    "VALUES (?, ?, ?, ?, ?)");
    int sira = 0;
    for (const auto& t : kTicker)
        ticker.bindInteger(1, ++sira)
            .bindText(2, t[0])
            .bindInteger(3, QByteArray(t[1]).toInt())
            .bindText(4, from.toStdString())
            .bindText(5, until.toStdString())
            .run();

    // The UPDATE has no WHERE clause, so it rewrites the page addresses of every settings row,
    // replacing the placeholders written by fillSettings.
    Stmt pages(db, "UPDATE tb_ayarlar SET KAMPANYA_ADRES = ?, DUYURU_ADRES = ?");
    pages.bindText(1, (base + QStringLiteral("kampanya.html")).toStdString())
        .bindText(2, (base + QStringLiteral("duyuru.html")).toStdString())
        .run();
}

} // namespace kvserver
