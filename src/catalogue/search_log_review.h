#pragma once
// TAramaSorgulama: the search-log review "Arama Sorgulama" (tabAramaSorgulama) of the
// representative area: the searches of a date range with who searched, what and how many
// rows came back.

#include "database/connection.h"

#include <QDate>
#include <QWidget>
#include <functional>

class KvGrid;
class QDateEdit;

// The parameters of ap_AramaSorgulama; a representative code that is empty goes as null.
Params searchLogReviewParameters(const QString& cariPlasiyerKodu, const QDate& bas, const QDate& bit);

class TAramaSorgulama final : public QWidget {
    Q_OBJECT
public:
    TAramaSorgulama(std::function<Connection*()> connection, std::function<QString()> cariPlasiyerKodu,
                    QWidget* parent = nullptr);

    // "Getir": fills the grid; raises DbError.
    void btnGetirClick();
    KvGrid* grid() const { return grid_; }
    QDateEdit* dtSorguBas() const { return bas_; }
    QDateEdit* dtSorguBit() const { return bit_; }

private:
    std::function<Connection*()> connection_;
    std::function<QString()> plasiyer_;
    QDateEdit* bas_ = nullptr;
    QDateEdit* bit_ = nullptr;
    KvGrid* grid_ = nullptr;
};
