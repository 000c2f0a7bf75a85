#pragma once
// korventa-db serve: the demo installation's pictures and pages over HTTP on the loopback
// address, so that the program fetches them as it fetches a distributor's (validators, 304,
// time-outs and all). Serves exactly the files the folder holds when it starts, by name: a
// request names a file of that list or gets 404; no path is ever made from a request.

#include <QHash>
#include <QObject>
#include <QString>

class QTcpServer;
class QTcpSocket;

class ContentServer final : public QObject {
public:
    explicit ContentServer(const QString& folder, QObject* parent = nullptr);
    // Listens on 127.0.0.1:port; false with the reason in `error`.
    bool listen(quint16 port, QString* error);
    int fileCount() const { return int(files_.size()); }

private:
    void serve(QTcpSocket* socket);

    QTcpServer* server_;
    QHash<QByteArray, QString> files_; // "/name" -> file path
};
