#pragma once

#include <QObject>
#include <QString>

namespace qv_CConn {

// Made by a host to obtain a working data-link file: the check runs while the object is being
// made, with the user's help when the link does not open, and `Test` then holds the file's path,
// or the empty text when the link could not be made to open.
class CheckConnessione : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Test READ Test WRITE setTest)

public:
    explicit CheckConnessione(QObject *parent = nullptr);
    ~CheckConnessione() override;

    QString Test() const { return m_test; }
    void setTest(const QString &value) { m_test = value; }

private:
    QString m_test;
};

} // namespace qv_CConn
