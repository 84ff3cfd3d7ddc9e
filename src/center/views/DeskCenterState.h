// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "center/model/DeskCenterPage.h"
#include "center/model/DeskSurfaceControls.h"
#include "center/views/DeskEditorNodes.h"
#include "pet/model/records/DeskCatRecords.h"
#include "pet/model/records/DeskRecordSupport.h"
#include "planner/model/DeskReminderMotion.h"
#include "planner/model/DeskWorkCommand.h"
#include "society/model/DeskBond.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

// The cats as the companion page reads them from the settings model.
struct DeskCenterCats {
    QList<DeskCatProfile> cats;
    QUuid selected;
    QHash<QUuid, DeskBond> bonds;
    // The cats whose page reported a profession outfit.
    QSet<QUuid> professions;
};

// What the control center's views show, published by the control window: the page, the fine-editor
// flag, the studio's control tree, the header banner, the focus page's inputs and the reminder preview.
// The views act through its requests, which the control window answers.
class DeskCenterState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("published by the control window")
    Q_PROPERTY(QString pageTitle READ pageTitle NOTIFY pageChanged)
    Q_PROPERTY(QString pageSymbol READ pageSymbol NOTIFY pageChanged)
    Q_PROPERTY(bool showsCat READ showsCat NOTIFY pageChanged)
    Q_PROPERTY(bool editing READ editing NOTIFY editingChanged)
    Q_PROPERTY(QString controlsTab READ controlsTab NOTIFY controlsChanged)
    // The fine editor's columns and tool strip (the tools without "save"), and its apply button.
    Q_PROPERTY(DeskEditorNodes* choices READ choices CONSTANT)
    Q_PROPERTY(DeskEditorNodes* inspector READ inspector CONSTANT)
    Q_PROPERTY(DeskEditorNodes* tools READ tools CONSTANT)
    Q_PROPERTY(QString applyTitle READ applyTitle NOTIFY controlsChanged)
    Q_PROPERTY(bool applyEnabled READ applyEnabled NOTIFY controlsChanged)
    Q_PROPERTY(QString feedback READ feedback NOTIFY feedbackChanged)
    Q_PROPERTY(int focusMinutes READ focusMinutes WRITE setFocusMinutes NOTIFY focusMinutesChanged)
    Q_PROPERTY(QString thoughtDraft READ thoughtDraft WRITE setThoughtDraft NOTIFY thoughtDraftChanged)
    // The linked to-do's id, empty for none.
    Q_PROPERTY(QString focusTaskId READ focusTaskId WRITE setFocusTaskId NOTIFY focusTaskChanged)
    Q_PROPERTY(
        bool thoughtRequested READ thoughtRequested WRITE setThoughtRequested NOTIFY thoughtRequestedChanged)
    // The focus session the focus page shows; null while closed.
    Q_PROPERTY(QObject* session READ session NOTIFY plannerChanged)
    // The toy held, by raw value (empty: none), and the corner items on the desk by raw value.
    Q_PROPERTY(QString tool READ tool NOTIFY toolChanged)
    Q_PROPERTY(QStringList cornerSelection READ cornerSelection NOTIFY cornerSelectionChanged)
    Q_PROPERTY(bool previewing READ previewing NOTIFY reminderPreviewChanged)
    // The reminder motion previewed now as its index among the motions; -1 none.
    Q_PROPERTY(int preview READ previewIndex NOTIFY reminderPreviewChanged)
    // The title of the tab drawn as selected, and the tab bar's rows: {name, title, symbol} each.
    Q_PROPERTY(QString tabTitle READ tabTitle NOTIFY pageChanged)
    Q_PROPERTY(QVariantList tabs READ tabs CONSTANT)
    // The planner page's inputs: the plan store, its memos and the planner's draft; null while closed.
    Q_PROPERTY(QObject* plan READ plan NOTIFY plannerChanged)
    Q_PROPERTY(QObject* memos READ memos NOTIFY plannerChanged)
    Q_PROPERTY(QObject* draft READ draft NOTIFY plannerChanged)
    // The settings face the settings pages and the header's sound toggle use; null while closed.
    Q_PROPERTY(QObject* settings READ settings NOTIFY settingsChanged)
    // The desk's switches the controller mirrors, for the settings sections.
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
    explicit DeskCenterState(QObject* parent = nullptr);

    DeskCenterPage page() const { return page_; }
    QString pageTitle() const { return rawValue(page_); }
    QString pageSymbol() const { return symbol(page_); }
    bool showsCat() const { return ::showsCat(page_); }
    bool editing() const { return editing_; }
    const DeskSurfaceControls& controls() const { return controls_; }
    QString controlsTab() const { return controls_.tab; }
    DeskEditorNodes* choices() const { return choices_; }
    DeskEditorNodes* inspector() const { return inspector_; }
    DeskEditorNodes* tools() const { return tools_; }
    QString applyTitle() const;
    bool applyEnabled() const;
    QString feedback() const { return feedback_; }
    int focusMinutes() const { return focusMinutes_; }
    std::optional<QUuid> focusTask() const { return focusTask_; }
    QString thoughtDraft() const { return thoughtDraft_; }
    QString focusTaskId() const { return focusTask_ ? uuidString(*focusTask_) : QString(); }
    bool thoughtRequested() const { return thoughtRequested_; }
    QObject* session() const { return session_; }
    QString tool() const { return tool_; }
    QStringList cornerSelection() const { return cornerSelection_; }
    std::optional<DeskReminderMotion> reminderPreview() const { return reminderPreview_; }
    bool previewing() const { return reminderPreview_.has_value(); }
    int previewIndex() const;
    QString tabTitle() const { return rawValue(tab(page_)); }
    static QVariantList tabs();
    QObject* plan() const { return plan_; }
    QObject* memos() const { return memos_; }
    QObject* draft() const { return draft_; }
    QObject* settings() const { return settings_; }

    bool showsWorkProps() const { return showsWorkProps_; }
    bool petHidden() const { return petHidden_; }
    bool tabletFollowing() const { return tabletFollowing_; }
    bool broadcasting() const { return broadcasting_; }
    bool broadcastOnly() const { return broadcastOnly_; }
    bool loginRegistered() const { return loginRegistered_; }
    QVariantList displays() const { return displays_; }
    QString keyboard() const { return keyboard_; }
    QString keyboardFollowing() const { return keyboardFollowing_; }
    QString typingStatus() const { return typingStatus_; }

    void setPage(DeskCenterPage page);
    void setEditing(bool editing);
    void setControls(const DeskSurfaceControls& controls);
    void setFeedback(const QString& feedback);
    void setFocusMinutes(int minutes);
    void setFocusTask(const std::optional<QUuid>& task);
    void setThoughtDraft(const QString& text);
    // An id that is not a UUID links nothing.
    void setFocusTaskId(const QString& id);
    void setThoughtRequested(bool requested);
    void setSession(QObject* session);
    void setTool(const QString& raw);
    void setCornerSelection(const QStringList& raws);
    // The settings model's cats and its requests: a cat chosen or removed, the cats page's section by raw
    // value ("profile", "bond").
    const DeskCenterCats& cats() const { return cats_; }
    void setCats(const DeskCenterCats& cats);
    std::function<void(const QUuid&)> selectCat;
    std::function<void(const QUuid&)> removeCat;
    std::function<void(const QString&)> setCatSection;
    // The focus page's work commands (none: nothing is carried out) and its list of parked thoughts.
    std::function<bool(const DeskWorkCommand&)> perform;
    std::function<void()> showThoughts;
    void setReminderPreview(const std::optional<DeskReminderMotion>& motion);
    void setPlanner(QObject* plan, QObject* memos, QObject* draft);
    void setSettings(QObject* settings);
    // Whether a reminder preview may play now; none: never.
    std::function<bool()> canPreview;
    // Each notifies only on a change.
    void setShowsWorkProps(bool shows);
    void setPetHidden(bool hidden);
    void setTabletFollowing(bool following);
    void setBroadcast(bool serving, bool only);
    void setLoginRegistered(bool registered);
    void setDisplays(const QVariantList& displays);
    void setKeyboard(const QString& skin);
    void setKeyboardFollowing(const QString& state);
    void setTypingStatus(const QString& status);

    // The settings sections' requests. A cat command by its kind and value ("hide", "reload",
    // "moveToDisplay" with the display's id); a capture mode by raw value, empty to close.
    Q_INVOKABLE void performPet(const QString& kind, const QVariant& value = {})
    {
        emit petRequested(kind, value);
    }
    Q_INVOKABLE void tabletToggle() { emit tabletToggleRequested(); }
    Q_INVOKABLE void workPropsToggle() { emit workPropsToggleRequested(); }
    Q_INVOKABLE void captureVideo(const QString& mode = {}) { emit captureRequested(mode); }
    // The companion page's requests: a studio action by name, a toy by raw value (empty puts it away),
    // a corner item by raw value put on (true) or taken off the desk.
    Q_INVOKABLE void act(const QString& name) { emit actRequested(name); }
    Q_INVOKABLE void chooseTool(const QString& raw) { emit toolRequested(raw); }
    Q_INVOKABLE void setCornerItem(const QString& raw, bool on) { emit cornerItemRequested(raw, on); }

    // The shell's requests: a page by title (none for an unknown title), the planner page's preview
    // (only while `canPreview` answers true), its end and the answer to a water reminder.
    Q_INVOKABLE void navigate(const QString& page, bool editing);
    Q_INVOKABLE void startPreview(int motion);
    Q_INVOKABLE void dismissPreview() { emit dismissPreviewRequested(); }
    Q_INVOKABLE void waterResponse(bool drank) { emit waterResponded(drank); }
    // A link of the planner page.
    Q_INVOKABLE void openURL(const QUrl& url) { emit urlOpenRequested(url); }

    // The fine editor's requests to the studio page: a tab, a zoom step, a user action on a node.
    Q_INVOKABLE void selectTab(const QString& tab) { emit selectTabRequested(tab); }
    Q_INVOKABLE void zoom(int step) { emit zoomRequested(step); }
    Q_INVOKABLE void activate(const QString& id, const QString& value, bool live)
    {
        emit activateRequested(id, value, live);
    }
    // The editor's column widths in a page area `width` wide on the studio's `tab`.
    Q_INVOKABLE static double editorChoicesWidth(double width, const QString& tab);
    Q_INVOKABLE static double editorInspectorWidth(double width, const QString& tab);

    // The stage's rectangle in a page area of `width`×`height` for a page by title, the editing flag
    // and the studio's tab; the side panels' width.
    Q_INVOKABLE static QRectF stageRect(double width, double height, const QString& page, bool editing,
                                        const QString& tab);
    Q_INVOKABLE static double sidePanelWidth(double width);

    // The header's window buttons and background.
    Q_INVOKABLE void requestClose() { emit closeRequested(); }
    Q_INVOKABLE void requestMinimise() { emit minimiseRequested(); }
    Q_INVOKABLE void requestMove() { emit moveRequested(); }

signals:
    void pageChanged();
    void editingChanged();
    void controlsChanged();
    void feedbackChanged();
    void focusMinutesChanged();
    void focusTaskChanged();
    void thoughtDraftChanged();
    void thoughtRequestedChanged();
    void catsChanged();
    void toolChanged();
    void cornerSelectionChanged();
    void actRequested(const QString& name);
    void toolRequested(const QString& raw);
    void cornerItemRequested(const QString& raw, bool on);
    void reminderPreviewChanged();
    void closeRequested();
    void minimiseRequested();
    void moveRequested();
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
    void tabletToggleRequested();
    void workPropsToggleRequested();
    void captureRequested(const QString& mode);
    void plannerChanged();
    void settingsChanged();
    void navigateRequested(DeskCenterPage page, bool editing);
    void previewRequested(DeskReminderMotion motion);
    void dismissPreviewRequested();
    void waterResponded(bool drank);
    void urlOpenRequested(const QUrl& url);
    void selectTabRequested(const QString& tab);
    void zoomRequested(int step);
    void activateRequested(const QString& id, const QString& value, bool live);

private:
    DeskCenterPage page_ = DeskCenterPage::companion;
    bool editing_ = false;
    DeskSurfaceControls controls_;
    DeskEditorNodes* choices_;
    DeskEditorNodes* inspector_;
    DeskEditorNodes* tools_;
    QString feedback_;
    int focusMinutes_ = 25;
    std::optional<QUuid> focusTask_;
    QString thoughtDraft_;
    bool thoughtRequested_ = false;
    DeskCenterCats cats_;
    QPointer<QObject> session_;
    QString tool_;
    QStringList cornerSelection_;
    std::optional<DeskReminderMotion> reminderPreview_;
    QPointer<QObject> plan_;
    QPointer<QObject> memos_;
    QPointer<QObject> draft_;
    QPointer<QObject> settings_;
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
