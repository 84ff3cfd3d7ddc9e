/*
 * Turns the settings' enum values into the strings and lists that other code works with: a raw
 * value, a Chinese title and, for toys, a symbol name. Toys are looked up in one table by their
 * number, while the other enums use switches or a two-way choice. Each `allCases` is written out
 * by hand, so a new enumerator has to be added there as well as to its strings. The functions keep
 * no state and can be called in any order.
 */
#include "settings/model/DeskNeighbourTypes.h"

int rawValue(DeskIdleSleep delay)
{
    return int(delay);
}

QString title(DeskIdleSleep delay)
{
    switch (delay) {
    case DeskIdleSleep::thirtySeconds:
        return QStringLiteral("30 秒");
    case DeskIdleSleep::oneMinute:
        return QStringLiteral("1 分钟");
    case DeskIdleSleep::threeMinutes:
        return QStringLiteral("3 分钟");
    case DeskIdleSleep::off:
        return QStringLiteral("关闭");
    }
    return {};
}

template <> QList<DeskIdleSleep> allCases<DeskIdleSleep>()
{
    return {DeskIdleSleep::thirtySeconds, DeskIdleSleep::oneMinute, DeskIdleSleep::threeMinutes,
            DeskIdleSleep::off};
}

namespace {

struct ToyEntry {
    const char* raw;
    const char* title;
    const char* symbol;
};

// Indexed by the number of the `DeskToy`, without a bounds check: the enumerators must count from
// 0 in this row order. Inserting a row or an enumerator on one side only would give later toys
// their neighbour's strings.
const ToyEntry kToys[] = {
    {"feather", "羽毛棒", "leaf"}, {"ribbon", "彩带棒", "scribble"},
    {"bell", "铃铛球", "bell"},    {"yarn", "毛线球", "circle.grid.cross"},
    {"mouse", "布偶老鼠", "hare"}, {"fish", "猫薄荷鱼", "fish"},
    {"laser", "激光点", "scope"},
};

} // namespace

QString rawValue(DeskToy toy)
{
    return QString::fromUtf8(kToys[int(toy)].raw);
}

QString title(DeskToy toy)
{
    return QString::fromUtf8(kToys[int(toy)].title);
}

QString symbol(DeskToy toy)
{
    return QString::fromUtf8(kToys[int(toy)].symbol);
}

// The same order as the rows of `kToys`; keep the two in step.
template <> QList<DeskToy> allCases<DeskToy>()
{
    return {DeskToy::feather, DeskToy::ribbon, DeskToy::bell, DeskToy::yarn,
            DeskToy::mouse,   DeskToy::fish,   DeskToy::laser};
}

QString rawValue(DeskVocabularyOptions::Mode mode)
{
    switch (mode) {
    case DeskVocabularyOptions::Mode::reviewFirst:
        return QStringLiteral("reviewFirst");
    case DeskVocabularyOptions::Mode::newOnly:
        return QStringLiteral("newOnly");
    case DeskVocabularyOptions::Mode::reviewOnly:
        return QStringLiteral("reviewOnly");
    }
    // A value outside the three modes gives a null string, which tells a caller that no mode
    // matched.
    return {};
}

QString title(DeskVocabularyOptions::Mode mode)
{
    switch (mode) {
    case DeskVocabularyOptions::Mode::reviewFirst:
        return QStringLiteral("复习优先");
    case DeskVocabularyOptions::Mode::newOnly:
        return QStringLiteral("只学新词");
    case DeskVocabularyOptions::Mode::reviewOnly:
        return QStringLiteral("只复习");
    }
    return {};
}

template <> QList<DeskVocabularyOptions::Mode> allCases<DeskVocabularyOptions::Mode>()
{
    return {DeskVocabularyOptions::Mode::reviewFirst, DeskVocabularyOptions::Mode::newOnly,
            DeskVocabularyOptions::Mode::reviewOnly};
}

// Anything other than `advanced` reads as "all", so a new scope would silently share that string,
// here and in `title`, until it gets a branch of its own.
QString rawValue(DeskVocabularyOptions::Scope scope)
{
    return scope == DeskVocabularyOptions::Scope::advanced ? QStringLiteral("advanced")
                                                           : QStringLiteral("all");
}

QString title(DeskVocabularyOptions::Scope scope)
{
    return scope == DeskVocabularyOptions::Scope::advanced ? QStringLiteral("进阶词汇")
                                                           : QStringLiteral("全部词库");
}

template <> QList<DeskVocabularyOptions::Scope> allCases<DeskVocabularyOptions::Scope>()
{
    return {DeskVocabularyOptions::Scope::advanced, DeskVocabularyOptions::Scope::all};
}
