/*
 * Uses a local socket as the sign that a copy is running. The running copy listens under a name
 * made from title and user, and a later start connects to that name, so both sides must build it
 * with server_name.
 */
#include "platform_widgets/single_instance.h"

#include <unistd.h>

#include <QLocalServer>
#include <QLocalSocket>

namespace platform {
namespace {

// One name per title and user, made of characters any socket name takes.
QString server_name(const QString& title) {
  QString name = "aquiverse-";
  // For user 1000, "Flow 3D!" gives "aquiverse-Flow_3D_-1000". Titles that differ only in such
  // replaced characters share a name.
  for (const QChar c : title) name += c.isLetterOrNumber() ? c : QChar('_');
  return name + "-" + QString::number(::getuid());
}

}  // namespace

int Activate_Previous_Instance(const QString& title) {
  QLocalSocket socket;
  socket.connectToServer(server_name(title));
  // No answer within a second counts as no running copy.
  if (!socket.waitForConnected(1000)) return -1;
  socket.write("show\n");
  socket.waitForBytesWritten(1000);
  socket.disconnectFromServer();
  return 0;
}

InstanceRegistration::InstanceRegistration(const QString& title, std::function<void()> activate, QObject* parent)
    : QObject(parent), server_(new QLocalServer(this)), activate_(std::move(activate)) {
  const QString name = server_name(title);
  if (!server_->listen(name)) {
    // A copy that ended without cleaning up leaves its socket behind.
    QLocalServer::removeServer(name);
    server_->listen(name);
  }
  connect(server_, &QLocalServer::newConnection, this, [this] {
    // One signal may stand for several waiting connections, so all are taken. The connection alone
    // triggers activate_; the bytes sent are not read.
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
      connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
      if (activate_) activate_();
    }
  });
}

InstanceRegistration::~InstanceRegistration() { server_->close(); }

bool InstanceRegistration::registered() const { return server_->isListening(); }

}  // namespace platform
