#pragma once
// The basket rows of tb_sepet as the client writes and reads them: the writer's stamp, the
// insert and update statements of an order line, the existing-line lookup, the selection of
// lines, the deletions and the basket view with its totals (ap_Sepet). No widgets.

#include "database/connection.h"

#include <QString>
#include <optional>

class TProgramUser;

// Who writes a line, from the logged-in user: the stamp every insert and update carries.
struct BasketWriter {
    QString CariKodu;     // the current customer
    QString Plasiyermi;   // "E" representative, "H" customer
    QString PlasiyerKodu; // empty for a customer
    int TerninalNo = 0;

    static BasketWriter of(const TProgramUser& user);
    bool isRepresentative() const { return Plasiyermi == QLatin1String("E"); }
    // kayit_id: the customer code when a customer writes, the representative code otherwise.
    QString kayitId() const { return isRepresentative() ? PlasiyerKodu : CariKodu; }
};

// What an order line puts into its basket row.
struct BasketLineValues {
    QString stok_kodu;
    double miktar = 0;
    double cep_isk = 0;
    QString sp_not;
    double OZELFIYAT = 0;
};

// The line a customer already has of a product (the existing-line lookup).
struct ExistingBasketLine {
    int inckeyno = 0;
    double miktar = 0;
    double cep_isk = 0;
    QString kayit_id;
    QString sp_not;
    double OZELFIYAT = 0;
};

std::optional<ExistingBasketLine> findBasketLine(Connection& db, const QString& cariKodu,
                                                 const QString& stokKodu);

// qrySepetInsert for a new line of the writer's current customer. Raises DbError.
void insertBasketLine(Connection& db, const BasketWriter& writer, const BasketLineValues& line);
// qrySepetUpdate of the line inckeyno, re-stamped with the writer; only a line of the writer's
// current customer is touched. Answers whether the line was there to update. Raises DbError.
bool updateBasketLine(Connection& db, const BasketWriter& writer, int inckeyno, const BasketLineValues& line);

// What the user hears when a basket line could not be written as asked (the basket is left as
// it was): the line went away after it was read, or another user of the customer put the
// product in the basket after it was looked for (kayitId wrote it, miktar pieces).
QString basketLineGoneMessage();
QString basketLineAddedMeanwhileMessage(const QString& kayitId, double miktar);

// An equivalent chosen in the equivalents window into the writer's current customer's basket: a
// new line with this quantity, or the quantity of the customer's line of the product replaced
// (its pocket discount, note and special price kept). Answers an empty text when the line was
// written, otherwise the message why the basket was left as it was. Raises DbError for any
// other failure.
QString writeEquivalentLine(Connection& db, const BasketWriter& writer, const QString& stokKodu,
                            double miktar);

// The two scopes of the basket page (rdoSepet): the user's own lines or every line.
enum class BasketScope { KullaniciSepeti = 0, TumSepet = 1 };

// "Tümünü Seç" / "Tümünü Boşalt": sp_onay of every line of the scope. Raises DbError.
void selectAllBasketLines(Connection& db, const BasketWriter& writer, BasketScope scope, bool onay);
// The in-grid "Onay" of one line; only a line of the writer's current customer is touched, as
// in updateBasketLine. Answers whether the line was there to change. Raises DbError.
bool setBasketLineSelected(Connection& db, const BasketWriter& writer, int inckeyno, bool onay);
// ap_SepetDelete over the scope / ap_SepetDeleteID. Raise DbError.
void deleteBasket(Connection& db, const BasketWriter& writer, BasketScope scope);
void deleteBasketLine(Connection& db, int inckeyno);

// The five boxes of "Alt Toplamlar" and the hidden line-discount box.
struct BasketTotals {
    double BrutTutar = 0;
    double Iskonto = 0;
    double AraToplam = 0;
    double KDV = 0;
    double GenelToplam = 0;
    double SatirIskTutar = 0;

    // Sub-total and grand total from the procedure's outputs.
    static BasketTotals fromOutputs(double brut, double toplamIsk, double kdv, double satirIsk);
};

// "Karşılanabilir Toplamlar": the part of the selected lines the stock covers.
struct SuppliableTotals {
    double Toplam = 0;
    double Kdv = 0;
    double GenelToplam = 0;
};

struct BasketView {
    ResultSet rows; // ap_Sepet's result set
    BasketTotals totals;
};

// ap_Sepet for the writer's customer and scope (command time-out 90 s). Raises DbError.
BasketView openBasket(Connection& db, const BasketWriter& writer, BasketScope scope);
// ap_SepetKarsilanabilirTutar; empty when the procedure returns no row. Raises DbError.
std::optional<SuppliableTotals> suppliableTotals(Connection& db, const BasketWriter& writer,
                                                 BasketScope scope);
