#pragma once
// TDataListeModul: owner of the company connection for the whole run.

#include <QObject>
#include <memory>

class Connection;

class TDataListeModul final : public QObject {
    Q_OBJECT
public:
    explicit TDataListeModul(QObject* parent = nullptr);
    ~TDataListeModul() override;

    // The company connection; nullptr until the login opened one.
    Connection* connection() const { return connection_.get(); }
    void setConnection(std::unique_ptr<Connection> connection);
    // Closes the company connection if it is open (ProgramClose).
    void closeConnection();

private:
    std::unique_ptr<Connection> connection_;
};
