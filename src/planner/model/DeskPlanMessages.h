// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// What the plan store answers when it cannot lock, read or write its file and when it refuses a value.
namespace DeskPlanMessages {

inline const QString lock = QStringLiteral("无法独占本地计划，请关闭另一份 Mewlin或检查文件权限。");
inline const QString read = QStringLiteral("无法读取本地计划。原文件已保留。");
inline const QString save = QStringLiteral("无法保存本地计划，请检查磁盘空间和文件权限。");
inline const QString title = QStringLiteral("请输入待办内容。");
inline const QString link = QStringLiteral("请输入有效的 http 或 https 链接。");
inline const QString repeat = QStringLiteral("重复间隔请输入 1–365 天。");
inline const QString water = QStringLiteral("喝水间隔请输入 1–10080 分钟。");
inline const QString timerName = QStringLiteral("请为倒计时命名。");
// Also the page's countdown and water forms' answer to a duration out of range.
inline const QString minutes = QStringLiteral("请输入 1–10080 分钟。");

} // namespace DeskPlanMessages
