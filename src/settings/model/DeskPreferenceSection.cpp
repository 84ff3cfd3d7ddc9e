// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/model/DeskPreferenceSection.h"

namespace {

struct Entry {
    const char16_t* title;
    const char* symbol;
};

// In declaration order.
constexpr Entry entries[] = {
    {u"桌面与鼠标", "macwindow"}, {u"活动与休息", "pawprint"}, {u"声音", "speaker.wave.2"},
    {u"AI 任务联动", "link"},     {u"背单词", "book"},         {u"桌边道具", "lamp.desk"},
    {u"桌宠显示", "eye"},         {u"键盘陪伴", "keyboard"},   {u"数位笔", "pencil.tip"},
    {u"OBS 直播", "video"},       {u"显示器", "display"},      {u"重新载入桌宠", "arrow.clockwise"},
    {u"关于", "info.circle"},
};

// Bit n set: the section of order n saves preferences.
constexpr unsigned savingMask = 0x1BF;

} // namespace

// The enumerator is the row number in `entries`, so both must keep the same order and length.
QString rawValue(DeskPreferenceSection section)
{
    return QString::fromUtf16(entries[int(section)].title);
}

QString symbol(DeskPreferenceSection section)
{
    return QString::fromLatin1(entries[int(section)].symbol);
}

// 0x1BF is 1 1011 1111 in binary: bits 0 to 5, 7 and 8 are set. So `keyboard` (7) gives true,
// while `petVisibility` (6) and everything from `broadcast` (9) on give false.
bool savesPreferences(DeskPreferenceSection section)
{
    return (savingMask >> int(section)) & 1u;
}

template <> QList<DeskPreferenceSection> allCases<DeskPreferenceSection>()
{
    QList<DeskPreferenceSection> cases;
    // Counts up to `about`, which must stay the last enumerator; a section declared after it would
    // be missing from the list.
    for (int order = 0; order <= int(DeskPreferenceSection::about); ++order)
        cases.append(DeskPreferenceSection(order));
    return cases;
}
