/*
 * Reads one product's server data and the current customer's basket line into TStokBilgi's public
 * fields. The connection and the customer code are fetched through the stored functions on each
 * call, and every query goes through db(). BilgiGetir and SepetKotrol fill separate groups of
 * fields, while SiparisKontrol only returns a quantity and changes no field.
 */
#include "catalogue/stock_information.h"
#include "database/connection.h"
#include "database/required_connection.h"
#include "util/messages.h"

TStokBilgi::TStokBilgi(std::function<Connection*()> connection, std::function<QString()> cariKodu)
    : connection_(std::move(connection)), cariKodu_(std::move(cariKodu)) {}

Connection& TStokBilgi::db() const {
    return requireConnection(connection_);
}

bool TStokBilgi::BilgiGetir() {
    ResultSet rs = db().call(QStringLiteral("ap_StokBilgiGetir"),
                             {{QStringLiteral("STOK_KODU"), StokKodu},
                              {QStringLiteral("CARIKOD"), cariKodu_ ? cariKodu_() : QString()}});
    if (!rs.next())
        return false;
    ListeFiat = rs.value(QStringLiteral("LISTE_FIAT")).toDouble();
    NetFiat = rs.value(QStringLiteral("NETMALIYET")).toDouble();
    KdvliNetFiyat = rs.value(QStringLiteral("KDVNETMALIYET")).toDouble();
    StokDurum = rs.text(QStringLiteral("STOK_DURUM"));
    StokDurum1 = rs.text(QStringLiteral("STOK_DURUM1"));
    StokDurum2 = rs.text(QStringLiteral("STOK_DURUM2"));
    StokAdi = rs.text(QStringLiteral("STOK_ADI"));
    Birim = rs.text(QStringLiteral("OLCU_BR1"));
    Uyari = rs.text(QStringLiteral("UYARI"));
    FabrikaDurum = rs.value(QStringLiteral("TSTOKDURUM")).toInt();
    // MinSiparis is read from BR1_PAYDA and KoliAdedi from BR2_PAYDA.
    MinSiparis = rs.value(QStringLiteral("BR1_PAYDA")).toInt();
    IskontoKisit = rs.value(QStringLiteral("KISIT")).toInt();
    KoliAdedi = rs.value(QStringLiteral("BR2_PAYDA")).toInt();
    Image = rs.value(QStringLiteral("IMG")).toInt();
    return true;
}

void TStokBilgi::SepetKotrol() {
    ResultSet rs =
        db().query(QStringLiteral("SELECT inckeyno,miktar,cep_isk,kayit_id,sp_not,OZELFIYAT from tb_sepet "
                                  "where stok_kodu=:stok_kodu and cari_kodu=:cari_kodu"),
                   {{QStringLiteral("stok_kodu"), StokKodu},
                    {QStringLiteral("cari_kodu"), cariKodu_ ? cariKodu_() : QString()}});
    // No line for this product and customer: the quantity fields are zeroed and the note emptied,
    // but KayitNumarasi keeps its previous value.
    if (!rs.next()) {
        Yeni = true;
        SiparisMiktar = 0;
        CepIsk = 0;
        OzelFiyat = 0;
        SatirNot.clear();
        return;
    }
    Yeni = false;
    const double miktar = rs.value(QStringLiteral("miktar")).toDouble();
    // The message is shown before the fields are overwritten. The quantity is formatted with 15
    // significant digits, so 12 shows as "12" and 2.5 as "2.5".
    if (GonderimYeri == QLatin1String("liste"))
        MesajGoster(QStringLiteral("Bu ürün ") + rs.text(QStringLiteral("kayit_id")) +
                        QStringLiteral(" kullanıcı tarafından ") + QString::number(miktar, 'g', 15) +
                        QStringLiteral(" adet eklenmiş değiştirmek üzeresiniz.."),
                    ikonDikkat);
    SiparisMiktar = miktar;
    CepIsk = rs.value(QStringLiteral("cep_isk")).toDouble();
    KayitNumarasi = rs.value(QStringLiteral("inckeyno")).toInt();
    SatirNot = rs.text(QStringLiteral("sp_not"));
    OzelFiyat = rs.value(QStringLiteral("OZELFIYAT")).toDouble();
}

double TStokBilgi::SiparisKontrol(const QString& sCariKod) {
    const ResultSet rs =
        db().call(QStringLiteral("ap_BekleyenSiparisMiktar"),
                  {{QStringLiteral("STOKKODU"), StokKodu}, {QStringLiteral("CARIKODU"), sCariKod}});
    // Returns 0 for an empty result or one with no columns. Otherwise it returns the first column
    // of the first row, whatever that column is named.
    if (rs.isEmpty() || rs.columnCount() == 0)
        return 0;
    return rs.rows().first().value(0).toDouble();
}
