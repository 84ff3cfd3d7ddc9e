// SPDX-License-Identifier: GPL-3.0-or-later
#include "center/views/DeskCatPicker.h"

#include "center/views/DeskCenterState.h"
#include "pet/model/records/DeskCatRecords.h"
#include "pet/model/records/DeskRecordSupport.h"

// Feeds a cat picker from the center's companion section and passes choices back. Setting a center
// subscribes to catsChanged, relayed as changed so that rows and selection are read afresh.
// selectCat only calls the companion's hook and stores nothing here.
DeskCatPicker::DeskCatPicker(QObject* parent) : QObject(parent) {}

DeskCatPicker::~DeskCatPicker() = default;

void DeskCatPicker::setCenter(DeskCenterState* center)
{
    if (center == center_)
        return;
    // Otherwise the old center's cats would keep raising changed here after the switch.
    if (center_)
        disconnect(center_->companion(), nullptr, this, nullptr);
    center_ = center;
    if (center_)
        connect(center_->companion(), &DeskCompanionState::catsChanged, this, &DeskCatPicker::changed);
    emit centerChanged();
    emit changed();
}

QVariantList DeskCatPicker::cats() const
{
    QVariantList rows;
    if (center_) {
        for (const DeskCatProfile& cat : center_->companion()->cats().cats)
            rows.append(QVariantMap{{QStringLiteral("text"), cat.displayName()},
                                    {QStringLiteral("value"), uuidString(cat.id)}});
    }
    return rows;
}

QString DeskCatPicker::selected() const
{
    return center_ ? uuidString(center_->companion()->cats().selected) : QString();
}

void DeskCatPicker::selectCat(const QString& id)
{
    const QUuid cat(id);
    // Text that is not a UUID parses to a null QUuid and is ignored; calling an unset hook would
    // throw.
    if (center_ && center_->companion()->selectCat && !cat.isNull())
        center_->companion()->selectCat(cat);
}
