/*
 * Holds the table of lookup kinds and opens the lookup dialog for one of them. buildKinds fills
 * the table once, and rehberKind hands out one row by enum value. RehberCreate builds a
 * TBaseRehberForm, gives it the restriction text and parameters, configures it from that row, runs
 * it, and reads the chosen value back. The run goes through a single process-wide runner shared by
 * every call; when that runner is empty, runModal is used.
 */
#include "ui/rehber.h"

#include "shell/modal_runner.h"
#include "ui/base_rehber_form.h"

#include <memory>
#include <stdexcept>

namespace {

// These are the stock columns. The stock lookup uses them as they are, and the equivalent lookup
// uses them with one column added.
QList<RehberField> stokFields() {
    return {{QStringLiteral("stok_kodu"), QStringLiteral("Stok Kodu"), 80},
            {QStringLiteral("stok_adi"), QStringLiteral("Stok Adı"), 200},
            {QStringLiteral("grup_kodu"), QStringLiteral("Grup Kodu"), 80},
            {QStringLiteral("kod_1"), QStringLiteral("Kod 1"), 80},
            {QStringLiteral("kod_2"), QStringLiteral("Kod 2"), 80}};
}

// The open-basket lookups share these fields and differ only in column widths. widths is read by
// index, so it must hold at least seven entries, one per field; entry i becomes the width of field
// i.
QList<RehberField> plsAcikSepetFields(const QList<int>& widths) {
    const QList<RehberField> fields = {{QStringLiteral("cari_kodu"), QStringLiteral("Cari Kod"), 0},
                                       {QStringLiteral("cari_isim"), QStringLiteral("Cari İsim"), 0},
                                       {QStringLiteral("ilce"), QStringLiteral("ilçe"), 0},
                                       {QStringLiteral("il"), QStringLiteral("İl"), 0},
                                       {QStringLiteral("PLASIYER_KODU"), QStringLiteral("Pls Kodu"), 0},
                                       {QStringLiteral("KALEMADET"), QStringLiteral("Adedi"), 0},
                                       {QStringLiteral("TUTAR"), QStringLiteral("Tutarı"), 0}};
    QList<RehberField> out;
    for (int i = 0; i < fields.size(); ++i)
        out.append({fields.at(i).field, fields.at(i).caption, widths.at(i)});
    return out;
}

// Each entry lists, in RehberKind's member order, the kind, caption, source, return field, fields,
// sort field, focused filter box and dialog width. The entries must follow TRehberListType's
// order, because rehberKind finds a row by the enum's value.
QList<RehberKind> buildKinds() {
    // The equivalent lookup returns the group column, so that column is appended to the stock
    // columns.
    QList<RehberField> muadil = stokFields();
    muadil.append({QStringLiteral("MUADIL_GRUP"), QStringLiteral("Muadil Grup"), 80});
    // Both order lookups use this sort, newest date first.
    const QString tarihDesc = QStringLiteral("TARIH DESC");
    return {
        {rbCari,
         QStringLiteral("Cari Rehber"),
         QStringLiteral("VW_CARIBAKIYE"),
         QStringLiteral("cari_kod"),
         {{QStringLiteral("cari_kod"), QStringLiteral("Cari Kodu"), 120},
          {QStringLiteral("cari_isim"), QStringLiteral("Cari İsim"), 200},
          {QStringLiteral("tel1"), QStringLiteral("Telefon"), 100},
          {QStringLiteral("il"), QStringLiteral("İl"), 80},
          {QStringLiteral("ilce"), QStringLiteral("İlçe"), 80},
          {QStringLiteral("BAKIYE_R"), QStringLiteral("Bakiye"), 100},
          {QStringLiteral("PLASIYER_KODU"), QStringLiteral("Pls Kodu"), 65},
          {QStringLiteral("Kosul_Kodu"), QStringLiteral("Koşul Kodu"), 80},
          {QStringLiteral("GRUBU"), QStringLiteral("Grup Kodu"), 80}},
         QStringLiteral("cari_kod"),
         QStringLiteral("cari_isim"),
         1080},
        {rbStok, QStringLiteral("Stok Rehber"), QStringLiteral("vw_liste"), QStringLiteral("stok_kodu"),
         stokFields(), QStringLiteral("stok_kodu"), QString(), 800},
        {rbPlsAcikSepet, QStringLiteral("Plasiyer Açık Sepet Rehberi"), QStringLiteral("vw_pls_aciksepet"),
         QStringLiteral("cari_kodu"), plsAcikSepetFields({100, 400, 100, 100, 65, 45, 60}),
         QStringLiteral("cari_kodu"), QString(), 1100},
        {rbTumAcikSepet, QStringLiteral("Tüm Plasiyer Açık Sepet Rehberi"),
         QStringLiteral("vw_pls_aciksepet"), QStringLiteral("cari_kodu"),
         plsAcikSepetFields({80, 300, 100, 100, 65, 45, 60}), QStringLiteral("cari_kodu"), QString(), 950},
        {rbMusteriAcikSepet,
         QStringLiteral("Tüm Açık Sepet Rehberi"),
         QStringLiteral("vw_musteri_aciksepet"),
         QStringLiteral("cari_kodu"),
         {{QStringLiteral("cari_kodu"), QStringLiteral("Cari Kod"), 80},
          {QStringLiteral("cari_isim"), QStringLiteral("Cari İsim"), 300},
          {QStringLiteral("ilce"), QStringLiteral("ilçe"), 100},
          {QStringLiteral("il"), QStringLiteral("İl"), 100},
          {QStringLiteral("PLASIYER_KODU"), QStringLiteral("Pls Kodu"), 65},
          {QStringLiteral("GRUBU"), QStringLiteral("Grup Kodu"), 80},
          {QStringLiteral("KAYITTARIH"), QStringLiteral("Son Ekleme"), 80},
          {QStringLiteral("KALEMADET"), QStringLiteral("Adedi"), 40},
          {QStringLiteral("TUTAR"), QStringLiteral("Tutarı"), 70}},
         QStringLiteral("cari_kodu"),
         QString(),
         1120},
        // The focus name differs in case from the field "Tarih", so this lookup opens with no
        // filter box focused.
        {rbBekleyenSip,
         QStringLiteral("Bekleyen Sipariş Rehberi"),
         QStringLiteral("VW_SIPARIS_TESLIM"),
         QStringLiteral("sipno"),
         {{QStringLiteral("sipno"), QStringLiteral("Sipariş No"), 120},
          {QStringLiteral("cari_kod"), QStringLiteral("Cari Kodu"), 100},
          {QStringLiteral("cari_isim"), QStringLiteral("Cari İsim"), 220},
          {QStringLiteral("Tarih"), QStringLiteral("Tarih"), 100}},
         tarihDesc,
         QStringLiteral("tarih"),
         700},
        {rbMusteriSiparis,
         QStringLiteral("Müşteri Sipariş Rehberi"),
         QStringLiteral("VW_MUSTERI_SIPARIS"),
         QStringLiteral("FATIRS_NO"),
         {{QStringLiteral("FATIRS_NO"), QStringLiteral("Sipariş No"), 120},
          {QStringLiteral("CARI_KOD"), QStringLiteral("Cari Kodu"), 100},
          {QStringLiteral("CARI_ISIM"), QStringLiteral("Cari İsim"), 220},
          {QStringLiteral("TARIH"), QStringLiteral("Tarih"), 100}},
         tarihDesc,
         QStringLiteral("TARIH"),
         700},
        {rbMuadil, QStringLiteral("Muadil Rehberi"), QStringLiteral("vw_liste"),
         QStringLiteral("MUADIL_GRUP"), muadil, QStringLiteral("MUADIL_GRUP"), QStringLiteral("stok_adi"),
         800},
        {rbTamamlayici,
         QStringLiteral("Tamamlayıcı Rehberi"),
         QStringLiteral("TB_TAMAMLAYICI_URUN"),
         QStringLiteral("TAMAMLAYICI_ID"),
         {{QStringLiteral("TAMAMLAYICI_ID"), QStringLiteral("Tamamlayıcı ID"), 100},
          {QStringLiteral("ACIKLAMA"), QStringLiteral("Tamamlayıcı Grubu"), 300}},
         QStringLiteral("TAMAMLAYICI_ID"),
         QStringLiteral("ACIKLAMA"),
         500},
        {rbMusteri,
         QStringLiteral("Cari Rehber"),
         QStringLiteral("VW_CARI"),
         QStringLiteral("cari_kod"),
         {{QStringLiteral("cari_kod"), QStringLiteral("Cari Kodu"), 80},
          {QStringLiteral("cari_isim"), QStringLiteral("Cari İsim"), 200},
          {QStringLiteral("KOSUL_KODU"), QStringLiteral("Koşul Kodu"), 80}},
         QStringLiteral("cari_kod"),
         QStringLiteral("cari_isim"),
         580},
        {rbMarka,
         QStringLiteral("Marka Rehberi"),
         QStringLiteral("VW_MARKA"),
         QStringLiteral("MARKA"),
         {{QStringLiteral("MARKA"), QStringLiteral("MARKA"), 300}},
         QString(),
         QStringLiteral("MARKA"),
         700},
    };
}

// This is a function-local static, so the runner exists on first use; it stays empty until
// setDialogRunner stores a function.
TRehber::DialogRunner& runnerSlot() {
    static TRehber::DialogRunner runner;
    return runner;
}

} // namespace

// The table is built on the first call and kept for the life of the process, so the returned
// reference stays valid.
const QList<RehberKind>& rehberKinds() {
    static const QList<RehberKind> kinds = buildKinds();
    return kinds;
}

// The enum value serves as an index and is then checked against the row's own kind. A table that
// is out of step with the enum therefore throws std::out_of_range instead of opening the wrong
// lookup.
const RehberKind& rehberKind(TRehberListType kind) {
    const QList<RehberKind>& kinds = rehberKinds();
    const int i = int(kind);
    if (i < 0 || i >= kinds.size() || kinds.at(i).kind != kind)
        throw std::out_of_range("unknown lookup kind");
    return kinds.at(i);
}

TRehber::DialogRunner TRehber::setDialogRunner(DialogRunner runner) {
    // The old runner is moved out before the new one is moved in, so a caller can pass it back
    // later to restore the earlier behaviour.
    DialogRunner previous = std::move(runnerSlot());
    runnerSlot() = std::move(runner);
    return previous;
}

QString TRehber::RehberCreate(Connection& db, TRehberListType xRehber, QString& result,
                              const QStringList& sListKisit, const Params& kisitParams, QWidget* parent) {
    // The form is owned here and is destroyed when RehberCreate returns, after its ReturnValue has
    // been copied.
    auto form = std::make_unique<TBaseRehberForm>(db, parent);
    // The lines are joined with nothing between them, since each already starts with its own blank
    // and "and". The restriction is handed over before configure applies the kind's row.
    form->setKisit(sListKisit.join(QString()), kisitParams);
    form->configure(rehberKind(xRehber));
    // A runner stored through setDialogRunner, for example by a test, takes precedence over
    // runModal.
    if (runnerSlot())
        runnerSlot()(*form);
    else
        runModal(*form);
    // The value is read while the form still exists. Both result and the return value then carry
    // the same text.
    result = form->ReturnValue;
    return result;
}
