// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/kit/DeskKit.h"

#include "ui/kit/DeskAccessibility.h"
#include "ui/kit/DeskCenterAssets.h"
#include "ui/kit/SymbolImageProvider.h"

#include <QPointer>
#include <QQmlEngine>

// Generated with the module. The library is static: naming the function keeps
// the registrations linked in.
void qml_register_types_Mewlin();

namespace {

QPointer<QQmlEngine> shared;
int keepers = 0;

// A child of a view: children go after the view's own teardown, which still
// uses the engine for the view's items.
class EngineKeeper : public QObject {
public:
    explicit EngineKeeper(QObject* view) : QObject(view) { ++keepers; }
    ~EngineKeeper() override
    {
        if (--keepers == 0)
            delete shared;
    }
};

DeskAccessibility* accessibility(QQmlEngine* engine)
{
    const int type = qmlTypeId("Mewlin", 1, 0, "DeskAccessibility");
    return engine->singletonInstance<DeskAccessibility*>(type);
}

} // namespace

namespace DeskKit {

void install(QQmlEngine* engine, AccessibilitySettings* settings)
{
    if (!engine)
        return;
    static const bool registered = (qml_register_types_Mewlin(), true);
    Q_UNUSED(registered);
    engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    if (!engine->imageProvider(QStringLiteral("symbol")))
        engine->addImageProvider(QStringLiteral("symbol"), new SymbolImageProvider);
    if (!engine->imageProvider(QStringLiteral("center")))
        engine->addImageProvider(QStringLiteral("center"), new DeskCenterImageProvider);
    if (DeskAccessibility* singleton = accessibility(engine))
        singleton->setSource(settings);
}

QQmlEngine* engine(AccessibilitySettings* settings)
{
    if (!shared) {
        shared = new QQmlEngine;
        install(shared, settings);
    } else if (settings) {
        if (DeskAccessibility* singleton = accessibility(shared))
            singleton->setSource(settings);
    }
    return shared;
}

void keep(QObject* view)
{
    if (view && shared)
        new EngineKeeper(view);
}

} // namespace DeskKit
