#pragma once

#include "app/DeskCatRecords.h"
#include "app/DesktopServices.h"
#include "app/PetRendererRecovery.h"
#include "platform/Geometry.h"
#include "settings/DeskSettingsModel.h"

#include <QJsonValue>
#include <QObject>
#include <QPointer>

#include <optional>

class Panel;
class WebView;

// The hub of the desktop: owns the cats' windows and pages and drives them.
class MewlinController : public QObject {
    Q_OBJECT
public:
    explicit MewlinController(const DesktopServices& services, QObject* parent = nullptr);
    ~MewlinController() override;

    // Runs once the event loop is up.
    void applicationDidFinishLaunching();
    void startDesktop();

    // The main cat's panel, web view and page.
    void createPanel();
    void loadPet();

    // Calls window.orvoDesktop?.<name>(<json>) once the page is ready.
    void send(const QString& name, const QJsonValue& value = QJsonValue::Null);

    // --- Desktop core state
    bool desktopStarted = false;
    bool ready = false;
    std::optional<QString> error;
    QPointer<Panel> panel;
    QPointer<WebView> web;
    PetRendererRecovery rendererRecovery;

    static constexpr Size panelSize{356, 272};

    // The platform the desktop runs on.
    DesktopServices services;

signals:
    // The page reported "ready".
    void rendererReady();

private:
    void receive(const QString& name, const QJsonValue& body, bool mainFrame);

public:
    // --- Cat records
    // The settings model; its `cats` is the live cat list, main cat first.
    DeskSettingsModel* const settings = new DeskSettingsModel(this);
    DeskPreferences preferences;
    // The main cat's look.
    DeskAppearance appearance;
    // Saved positions of the companions by cat id.
    QHash<QUuid, DeskCatPlacement> placements;
    // Keys whose stored value could not be decoded in this run.
    QSet<QString> unreadableKeys;

    void loadCatProfiles();
    void saveCatProfiles();
    void savePreferences();
    // Hands the JSON stored as data under `key` to `decode`, which answers whether it accepted it. False
    // when the key is missing. A stored value that cannot be decoded is kept under "<key>.unreadable"
    // before anything writes the key again, and logged once.
    bool decodeStored(const QString& key, const std::function<bool(const QJsonValue&)>& decode);
    // Stores `json` as data under `key`.
    void storeJson(const QString& key, const QJsonValue& json);
};
