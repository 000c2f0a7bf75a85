#pragma once
// The complementary groups: the chooser TfrmTamamlayiciUrun that lists the groups of one
// product and searches a chosen group's products in the main window, and the sales-support
// editor TfrmTamamlayici ("Tamamlayıcı Grup Stok Tanımlama") of the groups and their products.
// The editor writes through the server's procedures, which check that the caller is sales
// support.

#include <QDialog>
#include <functional>

class Connection;
class KvGrid;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;

class TfrmTamamlayiciUrun final : public QDialog {
    Q_OBJECT
public:
    // aramaYap runs the main window's search for the list text (" ('A1','B2')").
    TfrmTamamlayiciUrun(Connection& db, const QString& stokKodu, std::function<void(const QString&)> aramaYap,
                        QWidget* parent = nullptr);
    ~TfrmTamamlayiciUrun() override;

    void FormShow();
    // Double-click on a group: its products searched and the chooser closed; a group without
    // products does nothing and the chooser stays open. Answers whether it searched.
    bool grdTamamlayiciDblClick(int row);
    KvGrid* grdTamamlayici() const { return grid_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    Connection& db_;
    QString stokKodu_;
    std::function<void(const QString&)> aramaYap_;
    KvGrid* grid_ = nullptr;
    bool shown_ = false;
};

class TfrmTamamlayici final : public QDialog {
    Q_OBJECT
public:
    // lookup opens a lookup dialog of the given kind (rbTamamlayici, rbStok) and answers the
    // chosen row's return field, empty when nothing was chosen.
    using Lookup = std::function<QString(int kind)>;
    TfrmTamamlayici(Connection& db, int baglantiId, Lookup lookup, QWidget* parent = nullptr);
    ~TfrmTamamlayici() override;

    // Opens the groups and the selected group's products.
    void FormShow();

    QTableWidget* grdGrup() const { return grdGrup_; }
    QTableWidget* grdStok() const { return grdStok_; }
    int groupCount() const;
    int productCount() const;
    // The selected group's number; 0 without one.
    qint64 currentGroup() const;
    void selectGroup(qint64 tamamlayiciId);

    // The new-item row of the groups took a name: a group without a name is not saved.
    void yeniGrup(const QString& aciklama);
    // A group's name changed in its row: an empty one is put back.
    void grupAdiDegisti(int row, const QString& aciklama);
    // The new-item row of the products took a code (typed or chosen in the stock lookup).
    void yeniStok(const QString& stokKodu);
    // Delete buttons: "Kayıt silinecek eminmisiniz...." first.
    void deleteGroup();
    void stokSil();
    // The ellipsis buttons: the group lookup moves to the chosen group, the stock lookup adds
    // the chosen product.
    void grupRehber();
    void stokRehber();

private:
    void loadGroups(qint64 select);
    void loadProducts();
    void guarded(const std::function<void()>& fn);

    Connection& db_;
    int baglantiId_;
    Lookup lookup_;
    QTableWidget* grdGrup_ = nullptr;
    QTableWidget* grdStok_ = nullptr;
    bool loading_ = false;
};
