#pragma once
// Equivalent products, complementary groups and OEM numbers without widgets: what the windows
// of this part read and write, and the rules of putting an equivalent into the basket. The
// windows (tfrm*.h) call these; tests drive them on a demo database.

#include "database/connection.h"

#include <QString>
#include <QStringList>
#include <optional>

class OrderLinePort;
class TProgramUser;

// What the opener of the equivalents window hands it: the group and how the opener's grid
// shows its warehouses, so that the window shows the same warehouses under the same names.
struct EquivalentsWindowSetup {
    QString fMuadilID;
    bool fStokDurumVisible = true;
    bool fStokDurum1Visible = false;
    bool fStokDurum2Visible = false;
    bool fstokDurumFVisible = false; // carried, not used
    bool fStokBakiyeVisible = false;
    bool fStokBakiye1Visible = false;
    bool fStokBakiye2Visible = false;
    QString fStokBakiyeCaption;
    QString fStokBakiye1Caption;
    QString fStokBakiye2Caption;
    // The carton column "Koli Adet" as the opener's grid shows its own.
    bool koliAdetVisible = false;
    // The pop-up item "Stok Hareket" as the main window shows its own.
    bool stokHareketVisible = false;
};

// ap_MuadilStok for the group, the session user's customer and kind. Raises DbError.
ResultSet loadEquivalents(Connection& db, const TProgramUser& user, const QString& muadilId);

// The result of "Sepete Ekle" on a row of the equivalents window.
enum class EquivalentAddResult {
    NotMultiple, // the quantity is not a multiple of the minimum: message shown, focus the quantity
    Declined,    // the pending-order question answered "Hayır"
    NoQuantity,  // below 1: focus the quantity, no message
    Added,       // the basket line written; the window closes
    NotWritten,  // the basket line could not be written (the port said why): focus the quantity
};

// The steps of "Sepete Ekle": the multiple rule (a minimum of 0 or below sets none), the
// pending-order question when siparisUyarisi, the quantity check, then the basket line through
// the order-line port (which inserts it or replaces the quantity of the line already there, or
// tells why it could not). Raises DbError.
EquivalentAddResult addEquivalentToBasket(Connection& db, OrderLinePort& port, const TProgramUser& user,
                                          bool siparisUyarisi, const QString& stokKodu, int miktar,
                                          int minimum);

// The equivalence editor's search (ap_HizliStok). Raises DbError.
ResultSet searchEditorProducts(Connection& db, const QString& metin, const QString& marka,
                               const QString& muadilId);
// The brand list of the editor: a blank line, then ap_Marka's brands. Raises DbError.
QStringList editorBrands(Connection& db);

// "Seçilenleri Muadil yap": the products become one new group; answers its number. The server
// refuses fewer than two products and callers who are not sales support. Raises DbError.
qint64 makeEquivalents(Connection& db, int baglantiId, const QStringList& stokKodlari);
// "Seçilenleri Muadilden Çıkar": answers how many products left their groups. Raises DbError.
int removeFromEquivalents(Connection& db, int baglantiId, const QStringList& stokKodlari);

// ---- complementary groups ----

// The groups a product belongs to (vw_tamamlayici_grupstok). Raises DbError.
ResultSet complementaryGroupsOf(Connection& db, const QString& stokKodu);
// The product codes of a group. Raises DbError.
QStringList complementaryMembers(Connection& db, qint64 tamamlayiciId);
// The chooser's list for the search: " ('A1','B2')", each code through TurkceKarakterCevir and
// quoted with its quotes doubled; empty for no codes.
QString complementarySearchList(const QStringList& codes);

// The editor's reads and writes (the writes go through the server's procedures, which check
// that the caller is sales support). Raise DbError.
ResultSet complementaryGroups(Connection& db);
ResultSet complementaryGroupProducts(Connection& db, qint64 tamamlayiciId);
qint64 saveComplementaryGroup(Connection& db, int baglantiId, qint64 tamamlayiciId, const QString& aciklama);
void deleteComplementaryGroup(Connection& db, int baglantiId, qint64 tamamlayiciId);
// False when the code is empty or no product of the catalogue (nothing saved, no message).
bool addComplementaryProduct(Connection& db, int baglantiId, qint64 tamamlayiciId, const QString& stokKodu);
void removeComplementaryProduct(Connection& db, int baglantiId, qint64 tamamlayiciId,
                                const QString& stokKodu);

// ---- OEM ----

// ap_GetStokOEM's BILGI lines for a product (the code through TurkceKarakterCevir). Raises DbError.
QStringList oemNumbers(Connection& db, const QString& stokKodu);
// OEMLISTE for a product: columns oem, oem_kodu. Raises DbError.
ResultSet oemPriceList(Connection& db, const QString& stokKodu);
