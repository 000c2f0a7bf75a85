/*
 * Turns parsed list lines into a preview and writes an accepted preview into the basket. Codes are
 * looked up in batches through the ap_SepetListeEsle server call, and lines that found nothing are
 * tried again with their whole line. Each line becomes NotFound, Ambiguous, or evaluated: its
 * quantity is parsed, raised to a multiple of the minimum, optionally completed to a carton, and
 * checked against kMaxOrderQuantity. Candidates are kept so that choose can re-evaluate one line
 * later. basketLines merges accepted lines by stock code, and addPartListToBasket writes them in
 * one transaction, adding to an existing line or inserting a new one.
 */
#include "orders/part_list_matcher.h"

#include "database/connection.h"
#include "orders/order_line.h"

#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <cmath>

namespace {

// Whole numbers in Turkish grouping, for use in the notes.
QString number(double v) {
    return QLocale(QLocale::Turkish).toString(v, 'f', 0);
}

// The quantity a line asks for, or none when it gave none; nullopt with *error for a bad one.
struct AskedQuantity {
    // False both for an empty quantity and for a bad one; error tells the two apart.
    bool given = false;
    double value = 0;
    QString error;
};

// Empty text gives not-given with no error, valid text gives given with its value, and bad text
// gives not-given with error set.
AskedQuantity askedQuantity(const PartListLine& line) {
    AskedQuantity a;
    const std::optional<double> q = parsePartQuantity(line.quantityText, &a.error);
    a.given = q.has_value();
    a.value = q.value_or(0);
    return a;
}

// Fills state, quantity and note of a line whose product is chosen.
void evaluate(PartLinePreview& line, bool completeCartons) {
    // A line without a chosen product, such as an ambiguous row before a pick, is left unchanged.
    const PartCandidate* p = line.product();
    if (!p)
        return;
    const AskedQuantity asked = askedQuantity(line.input);
    QStringList notes;
    // How the product was matched comes first in the note, before any quantity remark.
    if (p->kind == PartMatchKind::PreviousCode)
        notes << QStringLiteral("Önceki kod: %1").arg(p->matched);
    else if (p->kind == PartMatchKind::ManufacturerNumber)
        notes << QStringLiteral("Üretici no: %1").arg(p->matched);
    // The checks run in order: a bad quantity, then a zero list price, then the adjusted quantity.
    // The first failure makes the line Invalid.
    if (!asked.error.isEmpty()) {
        line.state = PartLineState::Invalid;
        line.requested = line.quantity = 0;
        notes << asked.error;
    } else if (p->listeFiat == 0) {
        line.state = PartLineState::Invalid;
        line.requested = line.quantity = 0;
        notes << QStringLiteral("Fiyatı sıfır olan ürün sipariş geçilemez.");
    } else {
        // With no quantity given, the line asks for the minimum order, and at least one.
        line.requested = asked.given ? asked.value : std::max(1, p->minSiparis);
        QString adjusted;
        line.quantity =
            adjustPartQuantity(line.requested, p->minSiparis, p->koliAdedi, completeCartons, &adjusted);
        // The cap is checked after the adjustment, because rounding up to a minimum multiple or a
        // carton can pass the limit even when the requested number did not.
        if (line.quantity > kMaxOrderQuantity) {
            line.state = PartLineState::Invalid;
            notes << QStringLiteral("Miktar 1.000.000'u aşıyor.");
        } else {
            // The line is Adjusted exactly when adjustPartQuantity left a note.
            line.state = adjusted.isEmpty() ? PartLineState::Found : PartLineState::Adjusted;
            if (!adjusted.isEmpty())
                notes << adjusted;
        }
    }
    line.note = notes.join(QStringLiteral("; "));
}

// Maps the server's result columns onto a candidate; ESLESME is an integer cast to PartMatchKind.
PartCandidate candidateOf(const ResultSet& rs, int row) {
    PartCandidate c;
    c.stokKodu = rs.value(row, QStringLiteral("STOK_KODU")).toString();
    c.stokAdi = rs.value(row, QStringLiteral("STOK_ADI")).toString();
    c.kind = PartMatchKind(rs.value(row, QStringLiteral("ESLESME")).toInt());
    c.matched = rs.value(row, QStringLiteral("ESLESEN")).toString();
    c.minSiparis = rs.value(row, QStringLiteral("BR1_PAYDA")).toInt();
    c.koliAdedi = rs.value(row, QStringLiteral("BR2_PAYDA")).toInt();
    c.birim = rs.value(row, QStringLiteral("OLCU_BR1")).toString();
    c.listeFiat = rs.value(row, QStringLiteral("LISTE_FIAT")).toDouble();
    return c;
}

// One server call per batch of codes; the candidates of each code in order.
bool lookUp(Connection& db, const QStringList& codes, QList<QList<PartCandidate>>& out,
            const PartMatchOptions& options, const std::function<bool(qsizetype)>& done) {
    // One list per code, in the codes' order, left empty unless rows arrive for that code.
    out = QList<QList<PartCandidate>>(codes.size());
    // A batch size below one is treated as one.
    const qsizetype batch = std::max<qsizetype>(1, options.batchLines);
    for (qsizetype from = 0; from < codes.size(); from += batch) {
        QStringList part = codes.mid(from, batch);
        // A line feed separates the codes; one inside a cell is a blank.
        for (QString& c : part)
            c.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
        // One server call per batch, with the batch's codes joined by line feeds.
        const ResultSet rs =
            db.call(QStringLiteral("ap_SepetListeEsle"),
                    {Param(QStringLiteral("KODLAR"), part.join(QLatin1Char('\n')))}, Timeout::Long);
        for (int r = 0; r < rs.rowCount(); ++r) {
            // SIRA is taken as the zero-based position within the batch: in a batch starting at
            // 400, SIRA 3 goes to code 403. Rows with a negative position or one past the list's
            // end are dropped.
            const qsizetype at = from + rs.value(r, QStringLiteral("SIRA")).toLongLong();
            if (at >= from && at < codes.size())
                out[at] << candidateOf(rs, r);
        }
        // Progress is reported after each batch as the number of codes done. A false answer
        // abandons the look-up with out only partly filled.
        if (done && !done(std::min(codes.size(), from + batch)))
            return false;
    }
    return true;
}

// Whether the customer's basket has a line of the product now; a failing look-up says no.
bool lineThereNow(Connection& db, const BasketWriter& writer, const QString& stokKodu) {
    // A failing look-up counts as no line, so the caller rethrows the original insert error.
    try {
        return findBasketLine(db, writer.CariKodu, stokKodu).has_value();
    } catch (const DbError&) {
        return false;
    }
}

} // namespace

QString partLineStateText(PartLineState state) {
    switch (state) {
    case PartLineState::Found:
        return QStringLiteral("Bulundu");
    case PartLineState::Adjusted:
        return QStringLiteral("Düzeltildi");
    case PartLineState::Ambiguous:
        return QStringLiteral("Seçiniz");
    case PartLineState::NotFound:
        return QStringLiteral("Bulunamadı");
    case PartLineState::Invalid:
        return QStringLiteral("Hatalı");
    }
    return {};
}

// "1.500" matches the thousands form and gives 1500. "12,5" and "12.5" give 12.5 and are refused
// as not whole. "-2" is refused as not positive. Empty text returns nullopt without touching
// error; any other refusal writes *error, so error must be valid whenever the text is not blank.
std::optional<double> parsePartQuantity(const QString& text, QString* error) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // The thousands form is tried first, so "1.000" means 1000 rather than 1.0.
    static const QRegularExpression thousands(QStringLiteral("^[0-9]{1,3}(\\.[0-9]{3})+$"));
    static const QRegularExpression plain(QStringLiteral("^[+-]?[0-9]+([.,][0-9]+)?$"));
    double value = 0;
    if (thousands.match(t).hasMatch()) {
        value = QString(t).remove(QLatin1Char('.')).toDouble();
    } else if (plain.match(t).hasMatch()) {
        value = QString(t).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
    } else {
        *error = QStringLiteral("Miktar sayı değil: %1").arg(t.left(20));
        return std::nullopt;
    }
    if (!std::isfinite(value) || value <= 0) {
        *error = QStringLiteral("Miktar sıfırdan büyük olmalıdır.");
        return std::nullopt;
    }
    if (value != std::floor(value)) {
        *error = QStringLiteral("Miktar tam sayı olmalıdır.");
        return std::nullopt;
    }
    if (value > kMaxOrderQuantity) {
        *error = QStringLiteral("Miktar 1.000.000'u aşıyor.");
        return std::nullopt;
    }
    return value;
}

// A later step's note replaces an earlier one. With minimum 5, carton 20 and 14 requested, 14
// becomes 15 as a multiple of 5. If cartonProposal accepts 15, it becomes 20 with the note "Koliye
// (20) tamamlandı".
double adjustPartQuantity(double requested, int minSiparis, int koliAdedi, bool completeCartons,
                          QString* note) {
    // A product without a minimum is ordered by the piece, as in the order-line dialog.
    const double minimum = std::max(1, minSiparis);
    double q = requested;
    note->clear();
    if (q < minimum) {
        q = minimum;
        *note = QStringLiteral("Minimum sipariş adedine (%1) yükseltildi").arg(number(minimum));
    } else if (std::fmod(q, minimum) != 0) {
        q = std::ceil(q / minimum) * minimum;
        *note = QStringLiteral("Minimum adedin (%1) katına yükseltildi").arg(number(minimum));
    }
    if (completeCartons && cartonProposal(q, koliAdedi)) {
        const double carton = std::ceil(q / koliAdedi) * koliAdedi;
        // A carton is taken only when it is still a multiple of the minimum, so the minimum rule
        // is never broken.
        if (std::fmod(carton, minimum) == 0) {
            q = carton;
            *note = QStringLiteral("Koliye (%1) tamamlandı").arg(koliAdedi);
        }
    }
    return q;
}

// Every line is counted in exactly one state.
PartListCounts PartListPreview::counts() const {
    PartListCounts c;
    for (const PartLinePreview& l : lines) {
        switch (l.state) {
        case PartLineState::Found:
            ++c.found;
            break;
        case PartLineState::Adjusted:
            ++c.adjusted;
            break;
        case PartLineState::Ambiguous:
            ++c.ambiguous;
            break;
        case PartLineState::NotFound:
            ++c.notFound;
            break;
        case PartLineState::Invalid:
            ++c.invalid;
            break;
        }
    }
    return c;
}

// A line or index out of range changes nothing; otherwise the line is re-evaluated with the new
// product.
void PartListPreview::choose(qsizetype line, int index, bool completeCartons) {
    if (line < 0 || line >= lines.size())
        return;
    PartLinePreview& l = lines[line];
    if (index < 0 || index >= l.candidates.size())
        return;
    l.chosen = index;
    evaluate(l, completeCartons);
}

// Lines are merged by stock code regardless of case, keeping the first spelling and summing
// quantities: "ab-1" with 5 and "AB-1" with 10 give one line of 15. The sum can pass the cap,
// which addPartListToBasket checks.
QList<BasketLineValues> PartListPreview::basketLines() const {
    QList<BasketLineValues> out;
    QHash<QString, qsizetype> at;
    for (const PartLinePreview& l : lines) {
        if (!l.accepted())
            continue;
        const QString key = l.product()->stokKodu.toUpper();
        const auto hit = at.constFind(key);
        if (hit != at.cend()) {
            out[*hit].miktar += l.quantity;
            continue;
        }
        at.insert(key, out.size());
        BasketLineValues v;
        v.stok_kodu = l.product()->stokKodu;
        v.miktar = l.quantity;
        out << v;
    }
    return out;
}

// Returns nullopt only when the progress callback stops the first pass. The retry pass gets no
// callback and cannot be stopped.
std::optional<PartListPreview> matchPartList(Connection& db, const QList<PartListLine>& lines,
                                             const PartMatchOptions& options,
                                             const PartMatchProgress& progress) {
    PartListPreview preview;
    QStringList codes;
    codes.reserve(lines.size());
    for (const PartListLine& l : lines)
        codes << l.code;
    // The second reading of blank-separated lines is looked up only where the first found nothing;
    // its share of the progress is counted with the lines.
    QList<QList<PartCandidate>> found;
    const qsizetype total = lines.size();
    if (!lookUp(db, codes, found, options,
                [&](qsizetype done) { return !progress || progress(done, total); }))
        return std::nullopt;
    QStringList retryCodes;
    QList<qsizetype> retryAt;
    QSet<qsizetype> retried;
    // Only lines that found nothing and have a whole-line reading are retried.
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (found[i].isEmpty() && !lines[i].wholeLine.isEmpty()) {
            retryCodes << lines[i].wholeLine;
            retryAt << i;
        }
    if (!retryCodes.isEmpty()) {
        QList<QList<PartCandidate>> whole;
        if (!lookUp(db, retryCodes, whole, options, {}))
            return std::nullopt;
        for (qsizetype k = 0; k < retryAt.size(); ++k)
            if (!whole[k].isEmpty()) {
                // A line takes the whole-line candidates only when the retry found some.
                found[retryAt[k]] = whole[k];
                retried.insert(retryAt[k]);
            }
    }

    preview.lines.reserve(lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        PartLinePreview l;
        l.input = lines[i];
        l.candidates = found[i];
        // Found by the whole line: the blanks were part of the number and no quantity was given.
        if (!found[i].isEmpty() && retried.contains(i)) {
            l.input.code = lines[i].wholeLine;
            l.input.quantityText.clear();
        }
        // No candidates make a line NotFound. Several make it Ambiguous with nothing chosen until
        // choose runs. Exactly one is chosen and evaluated at once.
        if (l.candidates.isEmpty()) {
            l.state = PartLineState::NotFound;
        } else if (l.candidates.size() > 1) {
            l.state = PartLineState::Ambiguous;
            l.note = QStringLiteral("%1 ürün bu numarayı taşıyor; birini seçiniz").arg(l.candidates.size());
        } else {
            l.chosen = 0;
            evaluate(l, options.completeCartons);
        }
        preview.lines << l;
    }
    return preview;
}

// Returns the number of merged lines written, or 0 without opening a transaction when nothing is
// accepted.
int addPartListToBasket(Connection& db, const BasketWriter& writer, const PartListPreview& preview) {
    const QList<BasketLineValues> lines = preview.basketLines();
    if (lines.isEmpty())
        return 0;
    TransactionGuard transaction(db);
    for (const BasketLineValues& add : lines) {
        // The merged sum is checked before this product is written; any throw leaves commit
        // unreached.
        if (add.miktar > kMaxOrderQuantity)
            throw DbError(QStringLiteral("%1 için toplam miktar 1.000.000'u aşıyor; liste sepete eklenmedi.")
                              .arg(add.stok_kodu));
        // An existing basket line is added to and keeps its discount, note and special price.
        const std::optional<ExistingBasketLine> existing = findBasketLine(db, writer.CariKodu, add.stok_kodu);
        if (existing) {
            BasketLineValues v = add;
            v.miktar = existing->miktar + add.miktar;
            v.cep_isk = existing->cep_isk;
            v.sp_not = existing->sp_not;
            v.OZELFIYAT = existing->OZELFIYAT;
            if (v.miktar > kMaxOrderQuantity)
                throw DbError(
                    QStringLiteral("%1 sepette %2 adet var; eklenince 1.000.000'u aşıyor. Liste sepete "
                                   "eklenmedi.")
                        .arg(add.stok_kodu, number(existing->miktar)));
            // When the update reports false, the code falls through to a fresh insert.
            if (updateBasketLine(db, writer, existing->inckeyno, v))
                continue;
        }
        try {
            insertBasketLine(db, writer, add);
        } catch (const DbError& e) {
            // The basket keeps one line per product: an insert refused because the product's
            // line is there now was overtaken by another user of the customer. Any other failure
            // (a read-only or broken file, a lost link) is reported as it is.
            if (e.kind() != DbError::Kind::Statement || !lineThereNow(db, writer, add.stok_kodu))
                throw;
            throw DbError(
                QStringLiteral("Sepet bu arada başka bir kullanıcı tarafından değiştirildi (%1); liste "
                               "sepete eklenmedi. Yeniden deneyiniz.")
                    .arg(add.stok_kodu));
        }
    }
    // The commit runs only after every line has been written.
    transaction.commit();
    return int(lines.size());
}
