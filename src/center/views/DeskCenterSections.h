// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "center/model/DeskSurfaceControls.h"
#include "center/views/DeskEditorNodes.h"
#include "pet/model/records/DeskCatRecords.h"
#include "society/model/DeskBond.h"
#include "ui/model/PetMenuVocabulary.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

// The sections of what the control center's views show (DeskCenterState), one per page: each publishes
// its page's values and forwards its page's requests as signals the control window answers.

// The fine editor on the outfit page: the studio's control tree, its apply button, and the requests to
// the studio page.
class DeskEditorState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("published by the control window")
    Q_PROPERTY(QString controlsTab READ controlsTab NOTIFY controlsChanged)
    // The columns and the tool strip (the tools without "save"), and the apply button.
    Q_PROPERTY(DeskEditorNodes* choices READ choices CONSTANT)
    Q_PROPERTY(DeskEditorNodes* inspector READ inspector CONSTANT)
    Q_PROPERTY(DeskEditorNodes* tools READ tools CONSTANT)
    Q_PROPERTY(QString applyTitle READ applyTitle NOTIFY controlsChanged)
    Q_PROPERTY(bool applyEnabled READ applyEnabled NOTIFY controlsChanged)
public:
    explicit DeskEditorState(QObject* parent = nullptr);

    const DeskSurfaceControls& controls() const { return controls_; }
    QString controlsTab() const { return controls_.tab; }
    DeskEditorNodes* choices() const { return choices_; }
    DeskEditorNodes* inspector() const { return inspector_; }
    DeskEditorNodes* tools() const { return tools_; }
    QString applyTitle() const;
    bool applyEnabled() const;
    // Every accepted tree redraws, even an equal one.
    void setControls(const DeskSurfaceControls& controls);

    // A tab, a zoom step, a user action on a node.
    Q_INVOKABLE void selectTab(const QString& tab) { emit selectTabRequested(tab); }
    Q_INVOKABLE void zoom(int step) { emit zoomRequested(step); }
    Q_INVOKABLE void activate(const QString& id, const QString& value, bool live)
    {
        emit activateRequested(id, value, live);
    }
    // The column widths in a page area `width` wide on the studio's `tab`.
    Q_INVOKABLE static double editorChoicesWidth(double width, const QString& tab);
    Q_INVOKABLE static double editorInspectorWidth(double width, const QString& tab);

signals:
    void controlsChanged();
    void selectTabRequested(const QString& tab);
    void zoomRequested(int step);
    void activateRequested(const QString& id, const QString& value, bool live);

private:
    DeskSurfaceControls controls_;
    DeskEditorNodes* choices_;
    DeskEditorNodes* inspector_;
    DeskEditorNodes* tools_;
};

// The cats as the companion page reads them from the settings model.
struct DeskCenterCats {
    QList<DeskCatProfile> cats;
    QUuid selected;
    QHash<QUuid, DeskBond> bonds;
    // The cats whose page reported a profession outfit.
    QSet<QUuid> professions;
};

// The companion page: the settings model's cats, the toy held and the corner items, and its requests.
class DeskCompanionState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("published by the control window")
    // The toy held, by raw value (empty: none), and the corner items on the desk by raw value.
    Q_PROPERTY(QString tool READ tool NOTIFY toolChanged)
    Q_PROPERTY(QStringList cornerSelection READ cornerSelection NOTIFY cornerSelectionChanged)
public:
    using QObject::QObject;

    const DeskCenterCats& cats() const { return cats_; }
    // Every publication redraws: the model notifies only on changes.
    void setCats(const DeskCenterCats& cats);
    QString tool() const { return tool_; }
    void setTool(const QString& raw);
    QStringList cornerSelection() const { return cornerSelection_; }
    void setCornerSelection(const QStringList& raws);

    // The settings model's requests: a cat chosen or removed, the cats page's section by raw value
    // ("profile", "bond").
    std::function<void(const QUuid&)> selectCat;
    std::function<void(const QUuid&)> removeCat;
    std::function<void(const QString&)> setCatSection;

    // A studio action by name, a toy by raw value (empty puts it away), a corner item by raw value put
    // on (true) or taken off the desk.
    Q_INVOKABLE void act(const QString& name) { emit actRequested(name); }
    Q_INVOKABLE void chooseTool(const QString& raw) { emit toolRequested(raw); }
    Q_INVOKABLE void setCornerItem(const QString& raw, bool on) { emit cornerItemRequested(raw, on); }

signals:
    void catsChanged();
    void toolChanged();
    void cornerSelectionChanged();
    void actRequested(const QString& name);
    void toolRequested(const QString& raw);
    void cornerItemRequested(const QString& raw, bool on);

private:
    DeskCenterCats cats_;
    QString tool_;
    QStringList cornerSelection_;
};

// The focus page's inputs: the minutes, the linked to-do, the thought being written.
class DeskFocusInputs : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("published by the control window")
    Q_PROPERTY(int focusMinutes READ focusMinutes WRITE setFocusMinutes NOTIFY focusMinutesChanged)
    Q_PROPERTY(QString thoughtDraft READ thoughtDraft WRITE setThoughtDraft NOTIFY thoughtDraftChanged)
    // The linked to-do's id, empty for none.
    Q_PROPERTY(QString focusTaskId READ focusTaskId WRITE setFocusTaskId NOTIFY focusTaskChanged)
    Q_PROPERTY(
        bool thoughtRequested READ thoughtRequested WRITE setThoughtRequested NOTIFY thoughtRequestedChanged)
public:
    using QObject::QObject;

    int focusMinutes() const { return focusMinutes_; }
    void setFocusMinutes(int minutes);
    std::optional<QUuid> focusTask() const { return focusTask_; }
    void setFocusTask(const std::optional<QUuid>& task);
    QString focusTaskId() const;
    // An id that is not a UUID links nothing.
    void setFocusTaskId(const QString& id);
    QString thoughtDraft() const { return thoughtDraft_; }
    void setThoughtDraft(const QString& text);
    bool thoughtRequested() const { return thoughtRequested_; }
    void setThoughtRequested(bool requested);

    // The page's list of parked thoughts; its commands go out through the switches.
    std::function<void()> showThoughts;

signals:
    void focusMinutesChanged();
    void focusTaskChanged();
    void thoughtDraftChanged();
    void thoughtRequestedChanged();

private:
    int focusMinutes_ = 25;
    std::optional<QUuid> focusTask_;
    QString thoughtDraft_;
    bool thoughtRequested_ = false;
};

// The desk's switches the controller mirrors for the settings pages, and their requests. Each setter
// notifies only on a change.
class DeskCenterSwitches : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("published by the control window")
    Q_PROPERTY(bool showsWorkProps READ showsWorkProps NOTIFY showsWorkPropsChanged)
    Q_PROPERTY(bool petHidden READ petHidden NOTIFY petHiddenChanged)
    Q_PROPERTY(bool tabletFollowing READ tabletFollowing NOTIFY tabletFollowingChanged)
    // The browser source serves an address; it alone shows the cat.
    Q_PROPERTY(bool broadcasting READ broadcasting NOTIFY broadcastChanged)
    Q_PROPERTY(bool broadcastOnly READ broadcastOnly NOTIFY broadcastChanged)
    Q_PROPERTY(bool loginRegistered READ loginRegistered NOTIFY loginRegisteredChanged)
    // {id, name, current} per screen, in screen order.
    Q_PROPERTY(QVariantList displays READ displays NOTIFY displaysChanged)
    // The raw value of the desk keyboard's skin that is out, empty when none.
    Q_PROPERTY(QString keyboard READ keyboard NOTIFY keyboardChanged)
    Q_PROPERTY(QString keyboardFollowing READ keyboardFollowing NOTIFY keyboardFollowingChanged)
    Q_PROPERTY(QString typingStatus READ typingStatus NOTIFY typingStatusChanged)
public:
    using QObject::QObject;

    bool showsWorkProps() const { return showsWorkProps_; }
    void setShowsWorkProps(bool shows);
    bool petHidden() const { return petHidden_; }
    void setPetHidden(bool hidden);
    bool tabletFollowing() const { return tabletFollowing_; }
    void setTabletFollowing(bool following);
    bool broadcasting() const { return broadcasting_; }
    bool broadcastOnly() const { return broadcastOnly_; }
    void setBroadcast(bool serving, bool only);
    bool loginRegistered() const { return loginRegistered_; }
    void setLoginRegistered(bool registered);
    QVariantList displays() const { return displays_; }
    void setDisplays(const QVariantList& displays);
    QString keyboard() const { return keyboard_; }
    void setKeyboard(const QString& skin);
    QString keyboardFollowing() const { return keyboardFollowing_; }
    void setKeyboardFollowing(const QString& state);
    QString typingStatus() const { return typingStatus_; }
    void setTypingStatus(const QString& status);

    // A cat command by its kind and value ("hide", "reload", "moveToDisplay" with the display's id); a
    // capture mode by raw value, empty to close.
    Q_INVOKABLE void performPet(const QString& kind, const QVariant& value = {})
    {
        emit petRequested(kind, value);
    }
    // A command the pages make themselves.
    void perform(const PetMenuCommand& command) { emit commanded(command); }
    Q_INVOKABLE void tabletToggle() { emit tabletToggleRequested(); }
    Q_INVOKABLE void workPropsToggle() { emit workPropsToggleRequested(); }
    Q_INVOKABLE void captureVideo(const QString& mode = {}) { emit captureRequested(mode); }

signals:
    void showsWorkPropsChanged();
    void petHiddenChanged();
    void tabletFollowingChanged();
    void broadcastChanged();
    void loginRegisteredChanged();
    void displaysChanged();
    void keyboardChanged();
    void keyboardFollowingChanged();
    void typingStatusChanged();
    void petRequested(const QString& kind, const QVariant& value);
    void commanded(const PetMenuCommand& command);
    void tabletToggleRequested();
    void workPropsToggleRequested();
    void captureRequested(const QString& mode);

private:
    bool showsWorkProps_ = true;
    bool petHidden_ = false;
    bool tabletFollowing_ = true;
    bool broadcasting_ = false;
    bool broadcastOnly_ = false;
    bool loginRegistered_ = false;
    QVariantList displays_;
    QString keyboard_;
    QString keyboardFollowing_ = QStringLiteral("off");
    QString typingStatus_;
};
