/*
 * Builds the parameter lists of the basket statements and runs them. Each row statement is fetched
 * by name through contractText for the connection's dialect, while the deletions and the view go
 * through stored procedures. Every write of a line carries the writer's stamp from addStamp. The
 * customer-scoped statements also take the writer's CariKodu, so a key from another customer's
 * basket changes nothing. writeEquivalentLine joins the lookup, update and insert, and turns a
 * lost race with another user into a message rather than an error. openBasket and suppliableTotals
 * read the totals, working out the sub-total and grand total on the client with roundKurus.
 */
#include "orders/basket_rows.h"

#include "common/line_amounts.h"
#include "database/statement_contract.h"
#include "session/program_user.h"

namespace {

Param text(const char* name, const QString& value) {
    // An empty value is stored as an empty text, never as NULL, so that the scope comparisons
    // of the user's own lines find the customer's lines too.
    return Param(QString::fromLatin1(name), value.isNull() ? QStringLiteral("") : value);
}

// The parameters of the three procedures that work over a scope (delete, view, suppliable totals):
// the writer's identity plus TUMU, which is true only for BasketScope::TumSepet, so the procedure
// decides which lines the scope covers.
Params scopeParams(const BasketWriter& writer, BasketScope scope) {
    return {text("CARIKOD", writer.CariKodu), text("PLASIYERMI", writer.Plasiyermi),
            text("PLASIYERKODU", writer.PlasiyerKodu), Param(QStringLiteral("TERMINALNO"), writer.TerninalNo),
            Param(QStringLiteral("TUMU"), scope == BasketScope::TumSepet)};
}

// The columns that insert and update share. The writer's identity and kayit_id from kayitId() go
// into every written line, so an update re-stamps the line with whoever wrote it last. miktar,
// cep_isk, sp_not and OZELFIYAT come from the line values.
void addStamp(Params& p, const BasketWriter& writer, const BasketLineValues& line) {
    p.add(Param(QStringLiteral("miktar"), line.miktar))
        .add(text("plasiyermi", writer.Plasiyermi))
        .add(text("plasiyer_kodu", writer.PlasiyerKodu))
        .add(Param(QStringLiteral("terminal_no"), writer.TerninalNo))
        .add(Param(QStringLiteral("cep_isk"), line.cep_isk))
        .add(text("kayit_id", writer.kayitId()))
        .add(text("sp_not", line.sp_not))
        .add(Param(QStringLiteral("OZELFIYAT"), line.OZELFIYAT));
}

} // namespace

BasketWriter BasketWriter::of(const TProgramUser& user) {
    BasketWriter w;
    w.CariKodu = user.CariKodu;
    w.Plasiyermi = user.Plasiyermi;
    w.PlasiyerKodu = user.PlasiyerKodu;
    w.TerninalNo = user.TerninalNo;
    return w;
}

std::optional<ExistingBasketLine> findBasketLine(Connection& db, const QString& cariKodu,
                                                 const QString& stokKodu) {
    ResultSet rs = db.query(contractText(QStringLiteral("basket line of a product"), db.dialect()),
                            {text("stok_kodu", stokKodu), text("cari_kodu", cariKodu)});
    // Only the first row is read; no row means the customer has no line of the product.
    if (!rs.next())
        return std::nullopt;
    ExistingBasketLine line;
    line.inckeyno = rs.value(QStringLiteral("inckeyno")).toInt();
    line.miktar = rs.value(QStringLiteral("miktar")).toDouble();
    line.cep_isk = rs.value(QStringLiteral("cep_isk")).toDouble();
    line.kayit_id = rs.text(QStringLiteral("kayit_id"));
    line.sp_not = rs.text(QStringLiteral("sp_not"));
    line.OZELFIYAT = rs.value(QStringLiteral("OZELFIYAT")).toDouble();
    return line;
}

void insertBasketLine(Connection& db, const BasketWriter& writer, const BasketLineValues& line) {
    Params p{text("cari_kodu", writer.CariKodu), text("stok_kodu", line.stok_kodu)};
    addStamp(p, writer, line);
    db.exec(contractText(QStringLiteral("basket line insert"), db.dialect()), p);
}

// Answers true only when the statement reports at least one affected row; zero means the key no
// longer names a line of this customer, and nothing was written.
bool updateBasketLine(Connection& db, const BasketWriter& writer, int inckeyno,
                      const BasketLineValues& line) {
    Params p;
    addStamp(p, writer, line);
    p.add(Param(QStringLiteral("inckeyno"), inckeyno)).add(text("cari_kodu", writer.CariKodu));
    // The key alone could name a line that has since gone to another customer's basket.
    return db.exec(contractText(QStringLiteral("basket line update"), db.dialect()), p) > 0;
}

void selectAllBasketLines(Connection& db, const BasketWriter& writer, BasketScope scope, bool onay) {
    Params p{Param(QStringLiteral("onay"), onay ? 1 : 0), text("cari_kodu", writer.CariKodu)};
    const bool own = scope == BasketScope::KullaniciSepeti;
    const QString sql = contractText(own ? QStringLiteral("basket selection, user's basket")
                                         : QStringLiteral("basket selection, whole basket"),
                                     db.dialect());
    // Only the user's-basket statement limits the lines to the writer's own stamp, so only it
    // takes plasiyermi, plasiyer_kodu and terminal_no; the whole-basket statement matches on onay
    // and cari_kodu alone.
    if (own) {
        p.add(text("plasiyermi", writer.Plasiyermi))
            .add(text("plasiyer_kodu", writer.PlasiyerKodu))
            .add(Param(QStringLiteral("terminal_no"), writer.TerninalNo));
    }
    db.exec(sql, p);
}

// As in updateBasketLine, a false answer means no row was changed.
bool setBasketLineSelected(Connection& db, const BasketWriter& writer, int inckeyno, bool onay) {
    // The key alone could name a line that has since gone to another customer's basket, whose
    // next order it would change.
    return db.exec(contractText(QStringLiteral("basket line selection"), db.dialect()),
                   {Param(QStringLiteral("onay"), onay ? 1 : 0), Param(QStringLiteral("inckeyno"), inckeyno),
                    text("cari_kodu", writer.CariKodu)}) > 0;
}

QString basketLineGoneMessage() {
    return QStringLiteral("Bu sepet satırı artık bulunmuyor; sepet değiştirilmedi.");
}

QString basketLineAddedMeanwhileMessage(const QString& kayitId, double miktar) {
    return QStringLiteral("Bu ürün bu arada ") + kayitId + QStringLiteral(" kullanıcı tarafından ") +
           QString::number(miktar, 'g', 15) +
           QStringLiteral(
               " adet olarak sepete eklendi. Sepet değiştirilmedi; satırı güncellemek için yeniden "
               "onaylayınız.");
}

QString writeEquivalentLine(Connection& db, const BasketWriter& writer, const QString& stokKodu,
                            double miktar) {
    BasketLineValues line;
    line.stok_kodu = stokKodu;
    line.miktar = miktar;
    // An existing line keeps its pocket discount, note and special price; only miktar and the
    // writer's stamp change. A false update answer becomes basketLineGoneMessage instead of
    // falling through to an insert, so a line deleted meanwhile is not recreated.
    if (const std::optional<ExistingBasketLine> there = findBasketLine(db, writer.CariKodu, stokKodu)) {
        line.cep_isk = there->cep_isk;
        line.sp_not = there->sp_not;
        line.OZELFIYAT = there->OZELFIYAT;
        return updateBasketLine(db, writer, there->inckeyno, line) ? QString() : basketLineGoneMessage();
    }
    try {
        insertBasketLine(db, writer, line);
    } catch (const DbError& e) {
        // The basket keeps one line per product: an insert refused because the product's line
        // is there now was overtaken by another user of the customer. Anything else is reported
        // as it is.
        if (e.kind() != DbError::Kind::Statement)
            throw;
        // The lookup's own failure is swallowed so that, when nothing is found, the throw below
        // rethrows the original insert error rather than the lookup's.
        std::optional<ExistingBasketLine> other;
        try {
            other = findBasketLine(db, writer.CariKodu, stokKodu);
        } catch (const DbError&) {
        }
        if (!other)
            throw;
        // Example: user R1 added 5 pieces after this lookup missed; the answer names R1 and 5, and
        // nothing is written.
        return basketLineAddedMeanwhileMessage(other->kayit_id, other->miktar);
    }
    return QString();
}

void deleteBasket(Connection& db, const BasketWriter& writer, BasketScope scope) {
    db.call(QStringLiteral("ap_SepetDelete"), scopeParams(writer, scope));
}

void deleteBasketLine(Connection& db, int inckeyno) {
    db.call(QStringLiteral("ap_SepetDeleteID"), {Param(QStringLiteral("KEY"), inckeyno)});
}

BasketTotals BasketTotals::fromOutputs(double brut, double toplamIsk, double kdv, double satirIsk) {
    BasketTotals t;
    t.BrutTutar = brut;
    t.Iskonto = toplamIsk;
    // The sub-total is gross less the total discount, and the grand total is the sub-total plus
    // VAT, each rounded with roundKurus; VAT and both discounts are taken as given. Example: brut
    // 120, toplamIsk 20 and kdv 18 give AraToplam 100 and GenelToplam 118.
    t.AraToplam = roundKurus(brut - toplamIsk);
    t.KDV = kdv;
    t.GenelToplam = roundKurus(t.AraToplam + kdv);
    t.SatirIskTutar = satirIsk;
    return t;
}

BasketView openBasket(Connection& db, const BasketWriter& writer, BasketScope scope) {
    Params p = scopeParams(writer, scope);
    // Four float outputs and a null KAYIT_ID text follow the scope parameters. The outputs are
    // read back by name below, and fromOutputs takes TOPLAMISK before KDV, with SATIRISK last.
    p.add(Param::outFloat(QStringLiteral("BRUTTUTAR")))
        .add(Param::outFloat(QStringLiteral("SATIRISK")))
        .add(Param::outFloat(QStringLiteral("TOPLAMISK")))
        .add(Param::outFloat(QStringLiteral("KDV")))
        .add(Param::null(QStringLiteral("KAYIT_ID"), ParamType::Text));
    BasketView view;
    view.rows = db.call(QStringLiteral("ap_Sepet"), p, Timeout::VeryLong);
    if (view.rows.isEmpty())
        return view; // actSepetAltBosalt: every box 0
    const auto out = [&view](const char* name) {
        return view.rows.output(QString::fromLatin1(name)).toDouble();
    };
    view.totals = BasketTotals::fromOutputs(out("BRUTTUTAR"), out("TOPLAMISK"), out("KDV"), out("SATIRISK"));
    return view;
}

std::optional<SuppliableTotals> suppliableTotals(Connection& db, const BasketWriter& writer,
                                                 BasketScope scope) {
    ResultSet rs = db.call(QStringLiteral("ap_SepetKarsilanabilirTutar"), scopeParams(writer, scope));
    // Only the first row of the procedure is read. GenelToplam is Toplam plus Kdv rounded with
    // roundKurus, as in fromOutputs.
    if (!rs.next())
        return std::nullopt;
    SuppliableTotals t;
    t.Toplam = rs.value(QStringLiteral("TOPLAMTUTAR")).toDouble();
    t.Kdv = rs.value(QStringLiteral("KDVTUTAR")).toDouble();
    t.GenelToplam = roundKurus(t.Toplam + t.Kdv);
    return t;
}
