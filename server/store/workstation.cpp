#include "store/workstation.h"

#include "store/store.h"

#include <QDateTime>
#include <QSqlQuery>

namespace store {

void bindWorkstation(const QSqlDatabase& db, const QString& identity, int user, const QString& name)
{
    QSqlQuery del = prepare(db, QStringLiteral("DELETE FROM BILGISAYAR WHERE BILGISAYARID = ?"));
    del.addBindValue(identity);
    exec(del);
    QSqlQuery ins = prepare(db, QStringLiteral(
        "INSERT INTO BILGISAYAR (BILGISAYARID, KULLANICINO, ADI, KAYITTARIHI) VALUES (?, ?, ?, ?)"));
    ins.addBindValue(identity);
    ins.addBindValue(user);
    ins.addBindValue(name);
    ins.addBindValue(timeText(QDateTime::currentDateTime()));
    exec(ins);
}

} // namespace store
