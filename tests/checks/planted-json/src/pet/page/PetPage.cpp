// A page message: allowed.
#include <QJsonArray>
#include <QJsonDocument>

QByteArray message(const QJsonArray& values)
{
    return QJsonDocument(values).toJson(QJsonDocument::Compact);
}
