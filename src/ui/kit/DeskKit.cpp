#include "ui/kit/DeskKit.h"

#include "ui/kit/DeskAccessibility.h"
#include "ui/kit/DeskCenterAssets.h"
#include "ui/kit/SymbolImageProvider.h"

#include <QQmlEngine>

// Generated with the module. The library is static: naming the function keeps
// the registrations linked in.
void qml_register_types_Mewlin();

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
    const int type = qmlTypeId("Mewlin", 1, 0, "DeskAccessibility");
    if (auto* accessibility = engine->singletonInstance<DeskAccessibility*>(type))
        accessibility->setSource(settings);
}

} // namespace DeskKit
