// Demo orders: sent orders in every state for the demo customers, so that the order pages have
// something to show from the first log-in. Each order is written the way a send writes it
// (writeOrderFromBasket over a basket made for it), then moved on to its state: waiting,
// approved by accounting, transferred into the ERP, failed in transfer, deleted, locked.
//
// The customers' own open baskets (the generator's) are left as they were: their selection is
// set aside while the demo orders are written and given back afterwards.

#include "server/demo_generator.h"
#include "server/demo_random.h"
#include "server/schema_orders.h"
#include "server/server_parts.h"
#include "server/sqlite_util.h"

#include <QDateTime>
#include <array>
#include <sqlite3.h>

namespace kvserver {

namespace {

struct DemoCustomer {
    QString code, representative;
};

// The states a demo order is moved on to, in turn.
enum class DemoState { Waiting, Approved, Transferred, Failed, Deleted, Locked, Count };

void moveToState(sqlite3* db, qint64 no, DemoState state, const QString& when, int sequence) {
    static const char* const kSql[] = {
        nullptr,
        "UPDATE tb_siparis SET muhasebe_onay = 'E', onaylayan = :KIM WHERE siparis_no = :NO",
        "UPDATE tb_siparis SET muhasebe_onay = 'E', onaylanmis = 'E', onay_tarih = :T, aktaran = :KIM, "
        "entegre = 'E', entegre_no = :BELGE, siparis_yanit = 'Sipariş ' || :BELGE || ' numarasıyla "
        "aktarıldı.' "
        "WHERE siparis_no = :NO",
        "UPDATE tb_siparis SET onaylanmis = 'X', onay_tarih = :T, aktaran = :KIM, HATAACK = "
        "'Stok kartı ERP''de pasif; sipariş aktarılamadı.' WHERE siparis_no = :NO",
        "UPDATE tb_siparis SET onaylanmis = 'S', onaylayan = :KIM, onay_tarih = :T WHERE siparis_no = "
        ":NO",
        // The unlock word of a locked order is the order desk's to give; the demo leaves it empty.
        "UPDATE tb_siparis SET kilitli = 'E', kilit_aciklama = 'Ödeme bekleniyor', kilit_kullanici = "
        ":KIM WHERE siparis_no = :NO",
    };
    const char* sql = kSql[int(state)];
    if (!sql)
        return;
    Stmt st(db, sql);
    st.bind(":NO", no);
    if (st.parameterIndex(":T"))
        st.bind(":T", when);
    // The sales-support office's user, by the code it logs in with.
    if (st.parameterIndex(":KIM"))
        st.bind(":KIM", QString::fromUtf8(kDemoSupportCode));
    if (st.parameterIndex(":BELGE"))
        st.bind(":BELGE", QStringLiteral("TRV%1").arg(100000 + sequence, 9, 10, QLatin1Char('0')));
    st.run();
}

} // namespace

void fillDemoOrders(sqlite3* db, quint64 seed, qint64 products, const QDate& today) {
    std::vector<DemoCustomer> customers;
    {
        // Every fourth open account (the demo customer first), up to forty of them.
        Stmt st(db, "SELECT CARI_KOD, COALESCE(PLASIYER_KODU, '') FROM tb_carisabit "
                    "WHERE CARI_DURUMU NOT IN ('B', 'C') ORDER BY CARI_KOD");
        for (int i = 0; st.step(); ++i)
            if (i % 4 == 0 && customers.size() < 40)
                customers.push_back({st.text(0), st.text(1)});
    }
    static const std::array<const char*, 5> shipping = {"ARAS KARGO", "YURTİÇİ KARGO", "MNG KARGO", "AMBAR",
                                                        "DEPODAN TESLİM"};
    static const std::array<std::pair<int, int>, 3> places = {{{0, 1}, {1, 2}, {2, 3}}};
    static const std::array<const char*, 4> notes = {
        "", "Acil gönderilsin.", "Faturayı siparişle gönderiniz.", "Cumartesi teslim alınamaz."};
    Stmt product(db, "SELECT STOK_KODU FROM TB_STOKSABIT WHERE rowid = ?1");
    Stmt line(db, "INSERT OR IGNORE INTO tb_sepet (cari_kodu, stok_kodu, miktar, plasiyermi, plasiyer_kodu, "
                  "terminal_no, cep_isk, kayit_id, sp_onay) VALUES (?1, ?2, ?3, ?4, ?5, 1, ?6, ?7, 1)");
    Stmt setAside(db, "UPDATE tb_sepet SET sp_onay = 2 WHERE cari_kodu = ?1 AND sp_onay = 1");
    Stmt giveBack(db, "UPDATE tb_sepet SET sp_onay = 1 WHERE cari_kodu = ?1 AND sp_onay = 2");
    int sequence = 0;
    for (size_t k = 0; k < customers.size(); ++k) {
        const DemoCustomer& c = customers[k];
        DemoRng r(seed ^ (0xA24BAED4963EE407ULL * (k + 1)));
        setAside.bindText(1, c.code.toStdString()).run();
        const int orders = k == 0 ? int(DemoState::Count) * 2 : r.between(2, 6);
        for (int n = 0; n < orders; ++n) {
            const bool byRepresentative = !c.representative.isEmpty() && n % 3 == 1;
            const QString writer = byRepresentative ? c.representative : c.code;
            const int count = r.between(2, 9);
            for (int i = 0; i < count; ++i) {
                product.bindInteger(1, 1 + r.below(int(std::min<qint64>(products, 1 << 30))));
                if (!product.step()) {
                    product.reset();
                    continue;
                }
                const QString code = product.text(0);
                product.reset();
                line.bindText(1, c.code.toStdString())
                    .bindText(2, code.toStdString())
                    .bindReal(3, double(r.between(1, 10)))
                    .bindText(4, byRepresentative ? "E" : "H")
                    .bindText(5, byRepresentative ? c.representative.toStdString() : std::string())
                    .bindReal(6, byRepresentative && r.below(4) == 0 ? 2.5 : 0.0)
                    .bindText(7, writer.toStdString())
                    .run();
            }
            const QDate day = today.addDays(-(orders - n) * 5 - r.below(4));
            const QString when = QDateTime(day, QTime(8 + r.below(10), r.below(60)))
                                     .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
            OrderRequest req;
            req.cariKod = c.code;
            req.plasiyermi = byRepresentative ? QStringLiteral("E") : QStringLiteral("H");
            req.plasiyerKodu = byRepresentative ? c.representative : QString();
            req.gonderenId = writer;
            req.terminalNo = 1;
            req.tumu = true;
            req.siparisNot = QString::fromUtf8(notes[size_t(r.below(int(notes.size())))]);
            req.sevkTipi = r.below(3) == 0 ? QStringLiteral("BYOK") : QStringLiteral("BVAR");
            req.sevkFirma = QString::fromUtf8(shipping[size_t(r.below(int(shipping.size())))]);
            req.nakliye = r.below(4) == 0;
            const auto& place = places[size_t(r.below(int(places.size())))];
            req.subeKodu = QString::number(place.first);
            req.depoKodu = QString::number(place.second);
            req.tarih = when;
            try {
                const WrittenOrder w = writeOrderFromBasket(db, req);
                // The newest orders wait; the older ones went on through every state in turn.
                const DemoState state =
                    n >= orders - 2 ? DemoState::Waiting : DemoState(n % int(DemoState::Count));
                moveToState(db, w.siparisNo, state, when, ++sequence);
            } catch (const ServerError&) {
                // A basket that came out empty (every drawn product already in it) makes no order.
            }
        }
        giveBack.bindText(1, c.code.toStdString()).run();
        // Pay-first customers: a few accounts pay by card before their order is written.
        if (k % 10 == 5) {
            Stmt pay(db, "UPDATE tb_carisabit SET ONODEME = 1 WHERE CARI_KOD = ?1");
            pay.bindText(1, c.code.toStdString()).run();
        }
    }
    // The order writer keeps statements on the connection; the generator's caller closes it
    // with a plain close.
    releaseCachedStatements(db);
}

} // namespace kvserver
