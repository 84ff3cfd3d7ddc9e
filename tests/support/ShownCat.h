// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A cat of its own on the X server: a 356 x 272 panel at (300, 100) in front, its page loaded and its
// hit areas reported. False when a step did not happen in time.
#include "pet/cat/DeskCat.h"
#include "pet/page/PetPage.h"
#include "pet/page/PetWebView.h"
#include "pet/panel/DeskPetPanel.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

inline bool showCat(std::unique_ptr<DeskCat>& cat, Clock* clock)
{
    cat = std::make_unique<DeskCat>(QUuid::createUuid(), clock,
                                    [](QObject* parent) { return makePetWebView(parent); });
    cat->createPanel(Size{356, 272}, QStringLiteral("团子"));
    cat->panel()->setFrameOrigin({300, 100});
    cat->panel()->orderFront();
    if (!QTest::qWaitForWindowExposed(cat->panel()))
        return false;
    QSignalSpy started(&cat->page(), &PetPage::started);
    cat->load();
    return started.wait(30000) && QTest::qWaitFor([&] { return !cat->hitAreas().isEmpty(); }, 10000);
}
