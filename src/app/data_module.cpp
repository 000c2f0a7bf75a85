/*
 * Holds the single Connection for the whole run: setConnection destroys any earlier one, and
 * closeConnection closes it only when one exists and is open.
 */
#include "data_module.h"

#include "connection.h"

TDataListeModul::TDataListeModul(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("TDataListeModul"));
}

TDataListeModul::~TDataListeModul() = default;

void TDataListeModul::setConnection(std::unique_ptr<Connection> connection) {
    connection_ = std::move(connection);
}

void TDataListeModul::closeConnection() {
    if (connection_ && connection_->isOpen())
        connection_->close();
}
