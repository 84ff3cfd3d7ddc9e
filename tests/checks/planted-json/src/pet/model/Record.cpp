// A store writing its JSON raw: the check fails on it.
#include <QJsonDocument>
#include <QJsonObject>

QByteArray recordBytes(const QJsonObject& record)
{
    return QJsonDocument(record).toJson();
}
