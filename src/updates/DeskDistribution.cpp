#include "updates/DeskDistribution.h"

QString DeskDistribution::updateTitle() const
{
    if (!availableVersion_)
        return QStringLiteral("检查更新…");
    return QStringLiteral("发现新版本 ") + *availableVersion_ + QStringLiteral("…");
}
