#pragma once
// One running copy of a program: a later start finds the running one by the
// window title it registered, asks it to come to the front and ends.
#include <QObject>
#include <QString>
#include <functional>

class QLocalServer;

namespace platform {

// 0 when a program registered under title is running (it has been asked to
// show its windows), -1 when none is.
int Activate_Previous_Instance(const QString& title);

// Registers this program under title for as long as the object lives;
// activate runs whenever a later start asks for it.
class InstanceRegistration : public QObject {
  Q_OBJECT

 public:
  InstanceRegistration(const QString& title, std::function<void()> activate, QObject* parent = nullptr);
  ~InstanceRegistration() override;
  bool registered() const;

 private:
  QLocalServer* server_ = nullptr;
  std::function<void()> activate_;
};

}  // namespace platform
