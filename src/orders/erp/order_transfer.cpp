/*
 * Moves waiting orders from the program database into the ERP as customer-order documents, either
 * as a batch of selected rows (mmNetsisAktar) or as one order from the detail window (actTicari).
 * Both paths read the order with loadHeader and loadLines and optionally claim it. They then ask
 * the ERP through existingDocument whether a document for that order already exists, build one
 * with buildDocument only when none does, and finally record the result with writeBack or
 * markFailed. Every ERP session follows the same order: KernelCreate, SirketCreate, the work,
 * SirketClose, then KernelClose, all through NetsisHelpers. The context's function members supply
 * the connection, user and properties at each call.
 */
#include "erp/order_transfer.h"

#include "database/connection.h"
#include "database/sqldialect.h"
#include "erp/embedded_erp.h"
#include "erp/transfer_claim.h"
#include "session/program_user.h"
#include "settings/properties.h"
#include "util/error_reporting.h"
#include "util/messages.h"

#include <exception>

namespace {

// The inner join on the customer code means an order whose customer row is missing yields no row,
// and loadHeader then returns nullopt. ISKOSUL is 1 only when the customer card's KOSUL_KODU is
// non-empty; COALESCE turns null into '' so both count as 0.
const char* const kHeaderSql =
    "select CAST((CASE WHEN COALESCE(tb_carisabit.KOSUL_KODU,'') = '' THEN 0 ELSE 1 END) AS BIT) AS ISKOSUL,"
    "siparis_no,cari_kodu,cari_isim,tarih,plasiyermi,tb_siparis.plasiyer_kodu,muhasebe_onay,"
    "tb_siparis.kosul_kodu,ISNAKLIYE,"
    "tb_carisabit.plasiyer_kodu as kart_plasiyer_kodu,siparis_not,brut_toplam,tb_siparis.iskonto,CARICARPAN,"
    "SUBE_KODU,DEPO_KODU,NAKLIYE_TUTAR,"
    "(tb_siparis.iskonto-genel_isk1t-genel_isk2t-genel_isk3t) as satir_isk,"
    "(brut_toplam-tb_siparis.iskonto) as aratoplam,"
    "kdv,genel_toplam,vade,genel_isk1t,genel_isk2t,genel_isk3t,genel_isk1o,genel_isk2o"
    ",genel_isk3o,kayit_carikodu,SEVKTIPI,SEVKFIRMA from tb_siparis,tb_carisabit where "
    "siparis_no=:siparis_no "
    "and tb_siparis.cari_kodu=tb_carisabit.cari_kod";

// The %1 is filled by QString::arg with the dialect's current-date-time expression, so onay_tarih
// is set by the database. Everything else is bound by name. writeBack may append
// TransferClaim::condition() after the WHERE clause.
const char* const kWriteBackSql = "UPDATE "
                                  "tb_siparis "
                                  "SET "
                                  "siparis_yanit = :siparis_yanit,"
                                  "onaylanmis = :onaylanmis,"
                                  "onay_tarih = %1,"
                                  "aktaran = :aktaran,"
                                  "entegre = :entegre,"
                                  "entegre_no = :entegre_no "
                                  "WHERE "
                                  "siparis_no = :siparis_no";

// As with the write-back, a claim's condition may be appended after the WHERE clause, so that the
// failure is written only while the claim still holds the order.
const char* const kFailureSql = "UPDATE "
                                "tb_siparis "
                                "SET "
                                "onaylanmis = :onaylanmis,"
                                "HATAACK = :HATAACK "
                                "WHERE "
                                "siparis_no = :siparis_no";

// A string counts as true only for "1", "true" in any case, or "E", after trimming; for example "
// e " trims to "e", which is false because the "E" test is case-sensitive. Any other type goes
// through QVariant::toBool, so a BIT value of 1 is true.
bool truthy(const QVariant& v) {
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        return s == QLatin1String("1") || s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
               s == QLatin1String("E");
    }
    return v.toBool();
}

// Runs an ERP or database step and hands its failure on as one message text.
QString failureText(const std::exception& e) {
    // The what() bytes are read as UTF-8; this text is what markFailed stores and what the warning
    // messages show.
    return QString::fromUtf8(e.what());
}

} // namespace

// Cuts at the first "_K": "ABC_K2_K3" gives "ABC", a code without "_K" comes back unchanged, and
// "_KX" gives an empty string.
QString ReelCode(const QString& sKodu) {
    const qsizetype at = sKodu.indexOf(QLatin1String("_K"));
    return at < 0 ? sKodu : sKodu.left(at);
}

// QString::mid past the end returns empty, so a 150-character note gives pieces of 100, 50 and 0
// characters, and text beyond 300 characters is dropped.
std::array<QString, 3> notePieces(const QString& note) {
    return {note.mid(0, 100), note.mid(100, 100), note.mid(200, 100)};
}

void buildDocument(ErpDocument& document, const TransferHeader& h, const QList<TransferLine>& lines,
                   const DocumentSettings& s) {
    document.setOption(0);
    ErpHeader& header = document.header();
    header.belgeNo = s.belgeNo;
    header.cariKod = h.kayit_carikodu;
    header.tarih = header.siparisTarihi = header.fiyatTarihi = header.teslimTarihi = header.odemeTarihi =
        s.tarih;
    header.kdvDahil = s.kdvDahil;
    // Condition pricing applies only when the branch's check is on and the customer card has a
    // condition code; it picks the pricing mode and whether each line takes its payment days and
    // due date from the reader.
    const bool kosul = s.kosulKontrol && h.ISKOSUL;
    if (kosul) {
        document.useConditionPricing();
    } else {
        document.useNormalPricing();
        header.plasiyerKodu = h.kart_plasiyer_kodu;
    }
    // Whatever the pricing mode, the final salesperson is the request's choice when one is set
    // (only actTicari sets it, under IsPlasiyerChange), otherwise the customer card's.
    header.plasiyerKodu = s.plasiyerKodu ? *s.plasiyerKodu : h.kart_plasiyer_kodu;
    // existingDocument looks for this exact decimal text, so changing its format would let a rerun
    // build a second document for the same order.
    header.aciklama = QString::number(h.siparis_no);
    header.ekAcik[2] = h.SEVKTIPI;
    header.ekAcik[3] = h.SEVKFIRMA;
    const auto pieces = notePieces(h.siparis_not);
    header.ekAcik[7] = pieces[0];
    header.ekAcik[8] = pieces[1];
    header.ekAcik[9] = pieces[2];
    // The order's own plasiyer_kodu is used only when plasiyermi is exactly "E"; otherwise the
    // recording customer code is used.
    header.ekAcik[10] = h.plasiyermi == QLatin1String("E") ? h.plasiyer_kodu : h.kayit_carikodu;
    if (h.ISNAKLIYE) {
        header.ekAcik[13] = QStringLiteral("NAKLİYE YAZILACAK");
        header.nakliyeTutar = h.NAKLIYE_TUTAR;
    }
    if (s.ekAlanEYaz)
        header.ekAlan = QStringLiteral("E");
    if (s.projeAktif)
        header.projeKodu = s.projeKodu;

    // p counts the lines added so far, so after newLine the reader is asked for index p, which is
    // the line just appended.
    int p = 0;
    for (const TransferLine& l : lines) {
        ErpLine& line = document.newLine(ReelCode(l.STOK_KODU));
        line.miktar = l.MIKTAR;
        const ErpLineReader reader = document.lineAt(p, kosul);
        line.depoKodu = l.DEPO_KODU;
        line.tamsayi1 = reader.tamsayi;
        line.tamsayi2 = reader.tamsayi;
        // The reader's value is scaled by the customer multiplier; loadHeader turns a null
        // multiplier into 1.0, so for example a reader value of 2.5 with a multiplier of 4 gives
        // 10, and with none it stays 2.5.
        line.sayi = reader.sayi * h.CARICARPAN;
        line.kdvOrani = l.KDV_ORANI;
        line.iskonto = l.isk;
        line.brutFiyat = l.brutfiyat;
        // The rates describe the line; its price is the order's stored net price, so the
        // document's amounts are the order's and are not worked out again from the rates.
        line.netFiyat = l.netfiyat;
        if (kosul) {
            line.odemeGun = reader.odemeGun;
            line.vadeTarihi = reader.vadeTarihi;
        }
        // A non-null change code wins over the line note and is stored as its text.
        line.aciklama = l.DEGISIKLIK_KODU.isNull() ? l.sp_not : l.DEGISIKLIK_KODU.toString();
        if (s.projeAktif)
            line.projeKodu = s.projeKodu;
        ++p;
    }
    // Save comes only after every line is filled, so an exception from newLine or lineAt means
    // this document is never saved.
    document.save();
}

// The accessors below call the context's functions on every use and dereference the result, so
// each of them must return a non-null pointer whenever the transfer runs.
OrderTransfer::OrderTransfer(OrderTransferContext context) : c_(std::move(context)) {}

Connection& OrderTransfer::db() const {
    return *c_.connection();
}

const TProperties& OrderTransfer::props() const {
    return *c_.properties();
}

const TProgramUser& OrderTransfer::user() const {
    return *c_.user();
}

std::optional<TransferHeader> OrderTransfer::loadHeader(qint64 siparisNo) {
    auto rs = db().query(QString::fromLatin1(kHeaderSql), {{QStringLiteral("siparis_no"), siparisNo}});
    // Only the first row is read; no row means the order or its customer is missing.
    if (!rs.next())
        return std::nullopt;
    TransferHeader h;
    h.ISKOSUL = truthy(rs.value(QStringLiteral("ISKOSUL")));
    h.siparis_no = rs.value(QStringLiteral("siparis_no")).toLongLong();
    h.cari_kodu = rs.text(QStringLiteral("cari_kodu"));
    h.kayit_carikodu = rs.text(QStringLiteral("kayit_carikodu"));
    h.plasiyermi = rs.text(QStringLiteral("plasiyermi"));
    h.plasiyer_kodu = rs.text(QStringLiteral("plasiyer_kodu"));
    h.kart_plasiyer_kodu = rs.text(QStringLiteral("kart_plasiyer_kodu"));
    h.muhasebe_onay = rs.text(QStringLiteral("muhasebe_onay"));
    h.ISNAKLIYE = truthy(rs.value(QStringLiteral("ISNAKLIYE")));
    h.NAKLIYE_TUTAR = rs.value(QStringLiteral("NAKLIYE_TUTAR")).toDouble();
    const QVariant carpan = rs.value(QStringLiteral("CARICARPAN"));
    // A null multiplier becomes 1.0 so that buildDocument's scaling leaves the reader's value as
    // it is.
    h.CARICARPAN = carpan.isNull() ? 1.0 : carpan.toDouble();
    h.SUBE_KODU = rs.value(QStringLiteral("SUBE_KODU")).toInt();
    h.siparis_not = rs.text(QStringLiteral("siparis_not"));
    h.SEVKTIPI = rs.text(QStringLiteral("SEVKTIPI"));
    h.SEVKFIRMA = rs.text(QStringLiteral("SEVKFIRMA"));
    return h;
}

QList<TransferLine> OrderTransfer::loadLines(qint64 siparisNo) {
    // The lines come from the stored procedure, called with the order number and the current
    // user's code, in the order the procedure returns its rows.
    auto rs = db().call(
        QStringLiteral("ap_SiparisDetayKalem"),
        {{QStringLiteral("SIPARIS_NO"), siparisNo}, {QStringLiteral("KULLANICI"), user().KullaniciKodu}});
    QList<TransferLine> lines;
    while (rs.next()) {
        TransferLine l;
        l.STOK_KODU = rs.text(QStringLiteral("STOK_KODU"));
        l.MIKTAR = rs.value(QStringLiteral("MIKTAR")).toDouble();
        l.DEPO_KODU = rs.value(QStringLiteral("DEPO_KODU")).toInt();
        l.KDV_ORANI = rs.value(QStringLiteral("KDV_ORANI")).toDouble();
        // Columns isk1 to isk6 fill isk[0] to isk[5].
        for (int i = 0; i < 6; ++i)
            l.isk[size_t(i)] = rs.value(QStringLiteral("isk%1").arg(i + 1)).toDouble();
        l.brutfiyat = rs.value(QStringLiteral("brutfiyat")).toDouble();
        l.netfiyat = rs.value(QStringLiteral("netfiyat")).toDouble();
        l.DEGISIKLIK_KODU = rs.value(QStringLiteral("DEGISIKLIK_KODU"));
        l.sp_not = rs.text(QStringLiteral("sp_not"));
        lines.append(l);
    }
    return lines;
}

bool OrderTransfer::claimsOrders() const {
    // An explicit setting in the context wins; otherwise the database is asked on every call, so
    // each batch asks once and each single transfer asks once.
    return c_.transferClaims ? *c_.transferClaims : TransferClaim::available(db());
}

QString OrderTransfer::existingDocument(ErpKernel& kernel, ErpCompany& company, qint64 siparisNo,
                                        const QString& cariKodu) {
    // The query runs on the ERP's own connection and matches on customer, document kind and the
    // order number written into the description by buildDocument; it returns the first row's
    // FATIRS_NO, or an empty string, which makes the caller build a new document.
    auto query = kernel.newQuery(company);
    query->open(QStringLiteral("SELECT FATIRS_NO FROM TBLSIPAMAS WHERE FTIRSIP = :FTIRSIP AND "
                               "CARI_KODU = :CARI_KODU AND ACIKLAMA = :ACIKLAMA"),
                {{QStringLiteral("FTIRSIP"), QString::fromLatin1(kErpCustomerOrderCode)},
                 {QStringLiteral("CARI_KODU"), cariKodu},
                 {QStringLiteral("ACIKLAMA"), QString::number(siparisNo)}});
    return query->eof() ? QString() : query->fieldByName(QStringLiteral("FATIRS_NO"));
}

void OrderTransfer::writeBack(qint64 siparisNo, const QString& yanit, const QString& belgeNo,
                              TransferClaim* claim) {
    QString sql = QString::fromLatin1(kWriteBackSql).arg(db().dialect().currentDateTime());
    Params params{{QStringLiteral("siparis_yanit"), yanit},
                  {QStringLiteral("onaylanmis"), QStringLiteral("E")},
                  {QStringLiteral("aktaran"), user().KullaniciKodu},
                  {QStringLiteral("entegre"), QStringLiteral("E")},
                  {QStringLiteral("entegre_no"), belgeNo},
                  {QStringLiteral("siparis_no"), siparisNo}};
    // Without a claim the update runs alone and must touch exactly one row, otherwise a DbError is
    // thrown.
    if (!claim) {
        if (db().exec(sql, params) != 1)
            throw DbError(QStringLiteral("%1 numaralı sipariş güncellenemedi.").arg(siparisNo));
        return;
    }
    // With a claim, the appended condition and the claim's own parameters make the update match
    // only while this claim still holds the order. Release comes before commit, so the write-back
    // and the release land together; a row count other than 1 throws before commit is reached.
    sql += TransferClaim::condition();
    const Params held = claim->params(); // kept: the loop reads the list it holds
    for (const Param& p : held.list())
        params.add(p);
    TransactionGuard tx(db());
    if (db().exec(sql, params) != 1)
        throw DbError(QStringLiteral("%1 numaralı sipariş güncellenemedi.").arg(siparisNo));
    claim->release();
    tx.commit();
}

void OrderTransfer::tekrarDene(qint64 siparisNo) {
    // The order goes back to 'H' whatever its current state, and 'H' is what the batch's waiting
    // check and OnlyH claims accept.
    db().exec(QStringLiteral("UPDATE TB_SIPARIS  SET ONAYLANMIS = 'H' WHERE SIPARIS_NO=:SIPARIS_NO"),
              {{QStringLiteral("SIPARIS_NO"), siparisNo}});
}

void OrderTransfer::markFailed(qint64 siparisNo, const QString& error, TransferClaim* claim) {
    QString sql = QString::fromLatin1(kFailureSql);
    // The error text is cut to its first 500 characters. The affected row count is not checked
    // here.
    Params params{{QStringLiteral("onaylanmis"), QStringLiteral("X")},
                  {QStringLiteral("HATAACK"), error.left(500)},
                  {QStringLiteral("siparis_no"), siparisNo}};
    if (claim) {
        sql += TransferClaim::condition();
        const Params held = claim->params(); // kept: the loop reads the list it holds
        for (const Param& p : held.list())
            params.add(p);
    }
    db().exec(sql, params);
}

void OrderTransfer::print(NetsisHelpers& helpers, ErpKernel& kernel, ErpCompany& company,
                          const QString& belgeNo, const QString& cariKodu) {
    // Only ErpError is caught and shown as a warning, so a print failure never turns an order that
    // was already written back into a failed one; other exception types propagate to the caller.
    try {
        helpers.SiparisBas(kernel, company, belgeNo, cariKodu);
    } catch (const ErpError& e) {
        MesajGoster(QStringLiteral("Sipariş Basılamadı. Hata mesaji: %1").arg(e.message()), ikonDikkat);
    }
}

BatchResult OrderTransfer::mmNetsisAktar(const QList<ApprovalRow>& selected) {
    BatchResult result;
    // The timer is switched off first; the TimerBack destructor switches it on again on every
    // exit, including the early returns and the rethrow at the end.
    if (c_.approvalTimer)
        c_.approvalTimer(false);
    struct TimerBack {
        const std::function<void(bool)>& timer;
        ~TimerBack() {
            if (timer)
                timer(true);
        }
    } timerBack{c_.approvalTimer};

    // These early returns come before the progress window and the list refresh, so a refused batch
    // opens and refreshes nothing.
    if (selected.isEmpty()) {
        MesajGoster(QStringLiteral("Siparişe çevirilecek satırları seçmelisiniz..."), ikonDikkat);
        result.refused = true;
        return result;
    }
    if (!SorguOnay(QStringLiteral("Sipariş Netsis'e Aktarılacak. Eminmisiniz"))) {
        result.refused = true;
        return result;
    }

    NetsisHelpers helpers(c_.kernelFactory, props(), user());
    const TProperties& p = props();
    const bool claims = claimsOrders();
    // The progress window is fetched once per batch; it may be null, and each use checks for that.
    TransferProgress* progress = c_.progress ? c_.progress() : nullptr;
    if (progress)
        progress->start(int(selected.size()));

    // A database error while an order is read ends the batch before anything of that order is
    // written; it is raised once the waiting window is closed and the list read again.
    std::exception_ptr readFailure;
    int done = 0;
    for (const ApprovalRow& row : selected) {
        // step is told how many orders have been handled before each order; if it returns false,
        // that order is not touched. For example, with 3 rows and a cancel at the second step,
        // done is 1.
        if (progress && !progress->step(done, int(selected.size()))) {
            result.cancelled = true;
            break;
        }
        ++done;
        // Rows whose lock column is anything other than exactly "H" are skipped without any
        // database work.
        if (row.kilitli != QLatin1String("H")) {
            ++result.skipped;
            continue;
        }
        // The claim reads the lock and the state again, as they are now; given up when the
        // order is left, whichever way.
        std::optional<TransferClaim> claim;
        std::optional<TransferHeader> header;
        QList<TransferLine> lines;
        bool waiting = false;
        // Any std::exception while claiming or reading is kept and rethrown only after finish and
        // refresh, and nothing has been written for this order at that point.
        try {
            if (claims) {
                claim.emplace(db(), user().KullaniciKodu, row.siparisNo, TransferClaim::Waiting::OnlyH);
                if (!claim->held()) {
                    ++result.skipped;
                    continue;
                }
            }
            header = loadHeader(row.siparisNo);
            if (header)
                lines = loadLines(row.siparisNo);
            // With a claim, the claim has already checked the order's state; without one, a row
            // with onaylanmis='H' must still exist for the order to count as waiting.
            waiting = claim ||
                      !db().query(QStringLiteral("select siparis_no from tb_siparis where onaylanmis='H' and "
                                                 "siparis_no=:siparis_no"),
                                  {{QStringLiteral("siparis_no"), row.siparisNo}})
                           .isEmpty();
        } catch (const std::exception&) {
            readFailure = std::current_exception();
            result.stopped = true;
            break;
        }
        // A missing header or an order that is no longer waiting is counted as skipped; leaving
        // the loop body ends the claim's lifetime.
        if (!header || !waiting) {
            ++result.skipped;
            continue;
        }

        // A new kernel is made for each order; if it cannot be made, the batch stops without
        // counting this order as failed.
        std::unique_ptr<ErpKernel> kernel = helpers.KernelCreate();
        if (!kernel) {
            result.stopped = true;
            break;
        }
        std::unique_ptr<ErpCompany> company = helpers.SirketCreate(*kernel, header->SUBE_KODU);
        bool stop = false;
        try {
            // Throwing inside the try means a company that could not be opened is counted as
            // failed and marked like any other ERP error.
            if (!company)
                throw ErpError(helpers.companyError());
            // The existing-document check comes before a number is drawn, so a rerun after a lost
            // write-back only writes back and does not use up a number.
            QString belgeNo = existingDocument(*kernel, *company, row.siparisNo, header->kayit_carikodu);
            if (belgeNo.isEmpty()) {
                DocumentSettings s;
                s.belgeNo = helpers.GetFaturaNo(*kernel, *company, p.SeriNo);
                s.kosulKontrol = helpers.KosulKontrol(*kernel, *company, header->SUBE_KODU);
                s.tarih = QDate::currentDate();
                s.kdvDahil = p.KdvDahil;
                s.projeAktif = p.ProjeAktif;
                s.projeKodu = p.ProjeKodu;
                s.ekAlanEYaz = c_.ekAlanEYaz;
                auto document = kernel->newDocument(*company, erpMusteriSiparisi);
                buildDocument(*document, *header, lines, s);
                belgeNo = document->header().belgeNo;
            }
            // The batch writes back an empty reply text.
            writeBack(row.siparisNo, QString(), belgeNo, claim ? &*claim : nullptr);
            ++result.transferred;
            // Printing happens only when the NetsisAktarim_Yazdirma property is false.
            if (!p.NetsisAktarim_Yazdirma)
                print(helpers, *kernel, *company, belgeNo, header->cari_kodu);
        } catch (const std::exception& e) {
            const QString error = failureText(e);
            ++result.failed;
            try {
                markFailed(row.siparisNo, error, claim ? &*claim : nullptr);
                if (claim)
                    claim->release();
            } catch (const DbError& e2) {
                reportError(nullptr, e2);
            }
            if (!p.NetsisAktarim_HataGec) {
                MesajGoster(QStringLiteral("Netsis Uyari Mesajı: %1").arg(error), ikonUyari);
                stop = true;
            }
        }
        // Company and kernel are closed after every attempt, successful or failed; a false result
        // from KernelClose stops the batch.
        helpers.SirketClose(company);
        if (!helpers.KernelClose(kernel))
            stop = true;
        if (stop) {
            result.stopped = true;
            break;
        }
    }
    // These steps run on every way out of the loop, before any saved read failure is rethrown.
    if (progress)
        progress->finish();
    if (c_.refreshApprovalList)
        c_.refreshApprovalList();
    if (readFailure)
        std::rethrow_exception(readFailure);
    return result;
}

BatchResult OrderTransfer::mmNetsisAktar(const QList<qint64>& siparisNos) {
    QList<ApprovalRow> rows;
    for (qint64 no : siparisNos) {
        // The lock is read again for each number, one query at a time, before the batch starts; an
        // order with no row gets "E" and is therefore skipped.
        auto rs = db().query(QStringLiteral("select kilitli from tb_siparis where siparis_no=:siparis_no"),
                             {{QStringLiteral("siparis_no"), no}});
        rows.append({no, rs.next() ? rs.text(QStringLiteral("kilitli")) : QStringLiteral("E")});
    }
    return mmNetsisAktar(rows);
}

SingleOutcome OrderTransfer::actTicari(const SingleTransferRequest& request,
                                       const SingleTransferHooks& hooks) {
    // The hook runs before the order is read, so anything it writes is included in what loadHeader
    // and loadLines return.
    if (hooks.postHeaderEdit)
        hooks.postHeaderEdit();
    const TProperties& p = props();
    const std::optional<TransferHeader> header = loadHeader(request.siparisNo);
    const QList<TransferLine> lines = loadLines(request.siparisNo);

    // This applies only when the property is on and the order's muhasebe_onay is exactly "H".
    if (p.MuhasebeOnay && header && header->muhasebe_onay == QLatin1String("H")) {
        MesajGoster(QStringLiteral("Muhasebe Onayından sonra netsise çevirebilirsiniz...."), ikonDikkat);
        return SingleOutcome::Refused;
    }
    // When linesOpen is false, an order without lines passes this check.
    if (request.linesOpen && lines.isEmpty()) {
        MesajGoster(QStringLiteral("Siparişte Kalem Bilgileri Bulunamadı"), ikonDikkat);
        return SingleOutcome::Refused;
    }
    const QString typed = request.belgeNo.trimmed();
    // A typed number must be empty or exactly 15 characters after trimming; "ABC" gives
    // NumberInvalid, and the confirmation question is never asked.
    if (!typed.isEmpty() && typed.size() != 15) {
        if (hooks.focusNumber)
            hooks.focusNumber();
        return SingleOutcome::NumberInvalid;
    }
    if (!header || header->cari_kodu.isEmpty()) {
        MesajGoster(QStringLiteral("Sipariş Üst Bilgileri Bulunamadı"), ikonDikkat);
        return SingleOutcome::Refused;
    }
    if (!SorguOnay(QStringLiteral("Sipariş Netsis'e Aktarılacak. Eminmisiniz")))
        return SingleOutcome::NotConfirmed;
    std::optional<TransferClaim> claim;
    if (claimsOrders()) {
        // HOrX lets a failed order ('X') be transferred again from the window, which the batch's
        // OnlyH does not allow; each refusal maps to its own outcome.
        claim.emplace(db(), user().KullaniciKodu, request.siparisNo, TransferClaim::Waiting::HOrX);
        switch (claim->refusal()) {
        case TransferClaim::Refusal::None:
            break;
        case TransferClaim::Refusal::Locked:
            // Locked while the window was open.
            MesajGoster(QStringLiteral("Sipariş Kilitlenmiş işlem yapamazsınız..."), ikonDikkat);
            return SingleOutcome::Refused;
        case TransferClaim::Refusal::Held:
            MesajGoster(
                QStringLiteral("Sipariş şu anda %1 tarafından Netsis'e aktarılıyor...").arg(claim->holder()),
                ikonDikkat);
            return SingleOutcome::HeldElsewhere;
        case TransferClaim::Refusal::Missing:
        case TransferClaim::Refusal::NotWaiting:
            MesajGoster(QStringLiteral("Sipariş sisteme aktarılmış tekrar aktaramazsınız.."), ikonDikkat);
            return SingleOutcome::AlreadyTransferred;
        }
    } else if (db().query(
                       QStringLiteral("select siparis_no from tb_siparis where onaylanmis IN ('H','X') and "
                                      "siparis_no=:siparis_no"),
                       {{QStringLiteral("siparis_no"), request.siparisNo}})
                   .isEmpty()) {
        MesajGoster(QStringLiteral("Sipariş sisteme aktarılmış tekrar aktaramazsınız.."), ikonDikkat);
        return SingleOutcome::AlreadyTransferred;
    }

    NetsisHelpers helpers(c_.kernelFactory, p, user());
    std::unique_ptr<ErpKernel> kernel = helpers.KernelCreate();
    if (!kernel)
        return SingleOutcome::KernelFailed;
    std::unique_ptr<ErpCompany> company = helpers.SirketCreate(*kernel, header->SUBE_KODU);
    SingleOutcome outcome = SingleOutcome::Failed;
    // The document is held outside the try block so its number can still be shown after a failure.
    std::unique_ptr<ErpDocument> document;
    try {
        if (!company)
            throw ErpError(helpers.companyError());
        QString belgeNo = existingDocument(*kernel, *company, request.siparisNo, header->kayit_carikodu);
        if (belgeNo.isEmpty()) {
            DocumentSettings s;
            s.belgeNo = typed;
            // The number is the typed one if given; otherwise it is drawn from the request's
            // serial when SeriOtomatik is set; otherwise it stays empty.
            if (s.belgeNo.isEmpty() && p.SeriOtomatik) {
                s.belgeNo = helpers.GetFaturaNo(*kernel, *company, request.seri);
                if (hooks.showNumber)
                    hooks.showNumber(s.belgeNo);
            }
            s.kosulKontrol = helpers.KosulKontrol(*kernel, *company, header->SUBE_KODU);
            // An invalid date from the window falls back to today.
            s.tarih = request.tarih.isValid() ? request.tarih : QDate::currentDate();
            if (p.IsPlasiyerChange)
                s.plasiyerKodu = request.plasiyerKodu;
            s.kdvDahil = p.KdvDahil;
            s.projeAktif = p.ProjeAktif;
            s.projeKodu = p.ProjeKodu;
            s.ekAlanEYaz = c_.ekAlanEYaz;
            document = kernel->newDocument(*company, erpMusteriSiparisi);
            buildDocument(*document, *header, lines, s);
            belgeNo = document->header().belgeNo;
        }
        TransactionGuard tx(db());
        writeBack(request.siparisNo, request.cevap, belgeNo, claim ? &*claim : nullptr);
        tx.commit();
        // The outcome is set before the message and the print, so a print error (which print
        // catches) leaves the outcome as Transferred.
        outcome = SingleOutcome::Transferred;
        MesajGoster(QStringLiteral("Sipariş hatasız bir şekilde Netsis'e aktarıldı..."), ikonOlumlu);
        if (request.basim)
            print(helpers, *kernel, *company, belgeNo, header->cari_kodu);
    } catch (const std::exception& e) {
        // Given up before the message, which may stay open for a while.
        if (claim) {
            try {
                claim->release();
            } catch (const DbError&) {
                // The claim then holds the order until it is stale.
            }
        }
        // The number is shown only when a document was built and has a number, so the user can see
        // the number it was given.
        if (document && hooks.showNumber && !document->header().belgeNo.isEmpty())
            hooks.showNumber(document->header().belgeNo);
        MesajGoster(QStringLiteral("Netsis Uyari Mesajı: %1").arg(failureText(e)), ikonUyari);
    }
    // The document is released before the company and the kernel are closed. KernelClose's result
    // does not change the outcome here.
    document.reset();
    helpers.SirketClose(company);
    helpers.KernelClose(kernel);
    // IsIrsaliye: the delivery-note question belongs to the delivery-note window, which this
    // program does not have yet; it is not asked.
    return outcome;
}
