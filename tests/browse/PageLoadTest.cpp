// What the panes' engine events do: tab colours through whole loads, the login decision and the
// image check, history, the padlock, script errors, errors, titles and the watchdogs.
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QRegularExpression>
#include <QTest>

#include "browse/AddressBox.h"
#include "browse/engine/PageModelBuilder.h"
#include "browse/engine/WebProfiles.h"
#include "browse/LinkButtonsPanel.h"
#include "browse/LinkControls.h"
#include "browse/LoginDecider.h"
#include "browse/MasterHistory.h"
#include "browse/NavigationBar.h"
#include "browse/NavigationDriver.h"
#include "browse/NewWindowPolicy.h"
#include "browse/PageLoadTracker.h"
#include "browse/PaneArea.h"
#include "browse/TabColour.h"
#include "BrowseSupport.h"
#include "core/AppState.h"
#include "core/Clock.h"
#include "core/Log.h"
#include "frame/FrameStatusBar.h"
#include "frame/MainWindow.h"
#include "links/Links.h"

using namespace browsetest;

namespace {

// Sends the form on the first document it is asked about, as the login logic does.
class SendsFormOnce : public LoginDecider {
public:
    int asked = 0;
    QStringList deferred;
    Result DocumentComplete(int, Link& link, const DocumentPtr&, const QString&) override {
        ++asked;
        if (!link.ReqLogin() || link.PasswordSent() || link.LoggedIn()) return Result::Continue;
        link.SetPasswordSent(true);
        return Result::Finished;
    }
    void DeferredParse(int pane, Link&, const DocumentPtr& document) override {
        deferred << QStringLiteral("%1 %2").arg(pane).arg(document ? document->URL() : QStringLiteral("-"));
    }
};

// The tab colour each event of a load left behind, in order.
QStringList coloursThrough(BrowseWindow& browse, RecordingPane& pane, int i,
                           const std::function<void()>& load) {
    QStringList seen;
    auto name = [&] {
        const QColor c = browse.TabColour(i);
        if (c == TabColour::LightYellow) return QStringLiteral("light yellow");
        if (c == TabColour::Yellow) return QStringLiteral("yellow");
        if (c == TabColour::LightGreen) return QStringLiteral("light green");
        if (c == TabColour::Green) return QStringLiteral("green");
        return c.isValid() ? c.name() : QStringLiteral("face");
    };
    QList<QMetaObject::Connection> watch;
    watch << QObject::connect(&pane, &BrowserPane::NavigateComplete2,
                              [&](const QString&, bool) { seen << name(); });
    watch << QObject::connect(&pane, &BrowserPane::DocumentComplete,
                              [&](const QString&, bool) { seen << name(); });
    load();
    for (const auto& c : watch)
        QObject::disconnect(c);
    return seen;
}

TEST(PageLoad, TabColoursFollowALoadAndALogin) {
    BrowseFixture w(
        {{"News", "http://news.test/"}, {"Bank", "http://www.bank.test/login", false, true, "me", "pw"}});
    BrowseWindow& browse = w.Load();
    SendsFormOnce decider;
    browse.SetLoginDecider(&decider);
    const int news = w.index("News"), bank = w.index("Bank");

    w.click(QStringLiteral("News"));
    EXPECT_EQ(browse.TabColour(news), TabColour::ButtonFace);
    EXPECT_EQ(
        coloursThrough(browse, w.pane(news), news, [&] { w.pane(news).SimulateLoad("http://news.test/"); }),
        QStringList({"light yellow", "yellow"}));
    EXPECT_EQ(browse.ViewColour(), TabColour::Yellow) << "the page picture shows the visible tab's colour";
    EXPECT_EQ(decider.asked, 1);

    // A login: the form page loads (yellow), the form is sent, the answer comes inside the site
    // while logged in (light green), then green.
    w.click(QStringLiteral("Bank"));
    RecordingPane& pane = w.pane(bank);
    EXPECT_EQ(coloursThrough(browse, pane, bank, [&] { pane.SimulateLoad("http://www.bank.test/login"); }),
              QStringList({"light yellow", "yellow"}));
    EXPECT_TRUE(w.link("Bank").PasswordSent());
    EXPECT_EQ(coloursThrough(browse, pane, bank, [&] { pane.SimulateLoad("http://www.bank.test/accounts"); }),
              QStringList({"light green", "green"}));
    EXPECT_TRUE(w.link("Bank").LoggedIn());
    EXPECT_TRUE(w.link("Bank").IsInDomain());
    // Within the site a green tab turns light green while loading, elsewhere light yellow.
    EXPECT_EQ(
        coloursThrough(browse, pane, bank, [&] { pane.SimulateLoad("http://secure.bank.test/statement"); }),
        QStringList({"light green", "green"}));
    EXPECT_EQ(coloursThrough(browse, pane, bank, [&] { pane.SimulateLoad("http://elsewhere.test/"); }),
              QStringList({"light yellow", "yellow"}));
    EXPECT_FALSE(w.link("Bank").IsInDomain());
    // Each document got the login decision; frames and blank pages did not.
    EXPECT_EQ(decider.asked, 5);
    pane.RaiseDocumentComplete(QStringLiteral("http://www.bank.test/frame"), false);
    pane.RaiseNavigateComplete2(QStringLiteral("about:blank"));
    EXPECT_EQ(decider.asked, 5);
    EXPECT_EQ(browse.TabColour(bank), TabColour::Yellow);

    // A login answered by another site is taken, but the tab does not turn green.
    w.click(QStringLiteral("Bank"));
    pane.SimulateLoad("http://www.bank.test/login");
    ASSERT_TRUE(w.link("Bank").PasswordSent());
    EXPECT_EQ(coloursThrough(browse, pane, bank, [&] { pane.SimulateLoad("http://payments.test/done"); }),
              QStringList({"yellow", "yellow"}));
    EXPECT_TRUE(w.link("Bank").LoggedIn());
    EXPECT_FALSE(w.link("Bank").IsInDomain());
}

TEST(PageLoad, ALateCompletionOfThePageBeingLeftIsNotTheNewPage) {
    BrowseFixture w({{"Bank", "http://www.bank.test/login", false, true, "me", "pw"}});
    BrowseWindow& browse = w.Load();
    SendsFormOnce decider;
    browse.SetLoginDecider(&decider);
    const QString url = QStringLiteral("http://www.bank.test/login");
    RecordingPane& pane = w.pane(0);
    Link& link = w.link("Bank");
    // The login page is committed but has not completed when the Link is clicked again.
    const auto commit = [&] {
        pane.RaiseDownloadBegin();
        pane.SetLocation(url);
        pane.SetHtmlDocument(true);
        pane.SetDocument(PageModelBuilder(url).Build());
        pane.RaiseNavigateComplete2(url);
        pane.RaiseDownloadComplete();
    };
    w.click(QStringLiteral("Bank"));
    pane.RaiseBeforeNavigate2(url);
    commit();
    w.click(QStringLiteral("Bank"));

    // Its completion comes before the engine has announced the new navigation, or after.
    pane.RaiseDocumentComplete(url);
    pane.RaiseBeforeNavigate2(url);
    pane.RaiseDocumentComplete(url);
    EXPECT_EQ(decider.asked, 0);
    EXPECT_FALSE(link.PasswordSent());
    EXPECT_EQ(browse.TabColour(0), TabColour::LightYellow);

    // The new page's own completion is the one that counts.
    commit();
    pane.RaiseDocumentComplete(url);
    EXPECT_EQ(decider.asked, 1);
    EXPECT_TRUE(link.PasswordSent());
    EXPECT_EQ(browse.TabColour(0), TabColour::Yellow);

    // A navigation the window refuses leaves the page in place: its completion still counts.
    w.click(QStringLiteral("Bank"));
    pane.RaiseBeforeNavigate2(url);
    commit();
    link.SetNavigateMode(NavigationDriver::ModeStartUp);
    WebProfiles::SetOffline(true);
    EXPECT_TRUE(pane.RaiseBeforeNavigate2(QStringLiteral("http://www.bank.test/elsewhere")));
    WebProfiles::SetOffline(false);
    pane.RaiseDocumentComplete(url);
    EXPECT_EQ(decider.asked, 2);
}

TEST(PageLoad, BlankPagesAndFramesChangeNothing) {
    BrowseFixture w({{"News", "http://news.test/"}});
    BrowseWindow& browse = w.Load();
    w.click(QStringLiteral("News"));
    RecordingPane& pane = w.pane(0);
    pane.SimulateLoad(QStringLiteral("http://news.test/"));
    pane.RaiseBeforeNavigate2(QStringLiteral("http://news.test/slow"));
    const int progress = w.link("News").ProgressValue();
    EXPECT_EQ(progress, 5);
    EXPECT_EQ(browse.TabColour(0), TabColour::LightYellow);

    EXPECT_FALSE(pane.RaiseBeforeNavigate2(QStringLiteral("about:blank")));
    pane.RaiseNavigateComplete2(QStringLiteral("about:blank"));
    pane.RaiseDocumentComplete(QStringLiteral("http://news.test/ad-frame"), false);
    EXPECT_EQ(w.link("News").ProgressValue(), progress);
    EXPECT_EQ(browse.TabColour(0), TabColour::LightYellow);
    EXPECT_EQ(w.link("News").FrameURL(), QStringLiteral("http://news.test/"));

    // 100 per cent is "done": the stored progress is 0.
    browse.Tracker().SetLinkProgress(0, 100);
    EXPECT_EQ(w.link("News").ProgressValue(), 0);
}

TEST(PageLoad, CompletedPagesGoIntoTheHistories) {
    BrowseFixture w(
        {{"News", "http://www.news.test/"}, {"Bank", "http://bank.test/login", false, true, "me", "pw"}});
    BrowseWindow& browse = w.Load();
    MasterHistory master;
    browse.Recorder().SetMasterHistory(&master);
    w.click(QStringLiteral("News"));
    RecordingPane& pane = w.pane(0);
    pane.SimulateLoad(QStringLiteral("http://www.news.test/"),
                      PageModelBuilder("http://www.news.test/", "Front Page").Build(),
                      QStringLiteral("Front Page"));
    pane.SimulateLoad(QStringLiteral("http://www.news.test/sport"),
                      PageModelBuilder("http://www.news.test/sport", "Sport").Build(),
                      QStringLiteral("Sport"));
    pane.SimulateLoad(QStringLiteral("http://www.news.test/sport"),
                      PageModelBuilder("http://www.news.test/sport", "Sport").Build(),
                      QStringLiteral("Sport"));
    const HisList& history = w.link("News").LinkHisList();
    ASSERT_EQ(history.Count(), 2);
    EXPECT_EQ(history.Item(1)->Caption, QStringLiteral("News - Sport"));
    EXPECT_EQ(history.Item(2)->URL, QStringLiteral("http://www.news.test/"));
    // The master history is newest first and takes a page again only after another one.
    ASSERT_EQ(master.Items().size(), 2);
    EXPECT_EQ(master.Items()[0].caption, QStringLiteral("News - Sport"));
    EXPECT_EQ(master.Items()[1].url, QStringLiteral("http://www.news.test/"));
    EXPECT_EQ(browse.findChild<AddressBox*>()->KnownAddresses().Urls(), QStringList({"http://www.news.test/"}))
        << "only the Link's first page is a known address";
    QStringList menu;
    for (QAction* a : w.frame().findChild<QMenu*>(QStringLiteral("mnuHistory"))->actions())
        menu << a->text();
    EXPECT_EQ(menu, QStringList({"News - Sport", "News - Front Page"}));

    // The program's own pages and a login under way are no history.
    pane.SimulateLoad(QStringLiteral("bramblegate://start/"));
    w.click(QStringLiteral("Bank"));
    w.pane(1).SimulateLoad(QStringLiteral("http://bank.test/login"));
    EXPECT_EQ(w.link("Bank").LinkHisList().Count(), 0);
    EXPECT_EQ(history.Count(), 2);
}

TEST(PageLoad, TheVisiblePageOwnsPadlockAddressCaptionAndBackForward) {
    BrowseFixture w({{"Shop", "https://shop.test/"}, {"News", "http://news.test/"}});
    BrowseWindow& browse = w.Load();
    w.click(QStringLiteral("Shop"));
    RecordingPane& shop = w.pane(0);
    shop.SimulateLoad(QStringLiteral("https://shop.test/"), {}, QStringLiteral("The Shop"));
    shop.RaiseSetSecureLockIcon(LockIcon::Secure);
    shop.RaiseCommandStateChange(PaneCommand::Back, true);
    EXPECT_TRUE(w.statusBar().LockShown());
    EXPECT_EQ(browse.AddressText(), QStringLiteral("https://shop.test/"));
    EXPECT_EQ(browse.windowTitle(), QStringLiteral("The Shop"));
    EXPECT_TRUE(browse.NavBar().Button("Back")->isEnabled());
    EXPECT_FALSE(browse.NavBar().Button("Forward")->isEnabled());

    // A page whose title reads "cannot find server" shows its address instead.
    w.click(QStringLiteral("News"));
    RecordingPane& news = w.pane(1);
    news.SimulateLoad(QStringLiteral("http://news.test/gone"), {}, QStringLiteral("Cannot Find Server"));
    news.RaiseDownloadComplete();
    EXPECT_EQ(browse.windowTitle(), QStringLiteral("http://news.test/gone"));
    EXPECT_FALSE(w.statusBar().LockShown());
    EXPECT_FALSE(browse.NavBar().Button("Back")->isEnabled());
    // The background Shop's padlock report does not show over News.
    shop.RaiseSetSecureLockIcon(LockIcon::Secure);
    EXPECT_FALSE(w.statusBar().LockShown());

    // The view button shows a Link's page without loading it again.
    w.clearNavigations();
    QTest::mouseClick(browse.Buttons().ViewButtonAt(0), Qt::LeftButton);
    EXPECT_EQ(browse.VisibleIndex(), 0);
    EXPECT_EQ(browse.Panes().Front(), 0);
    EXPECT_TRUE(w.navigations().isEmpty());
    EXPECT_EQ(browse.AddressText(), QStringLiteral("https://shop.test/"));
    EXPECT_TRUE(w.statusBar().LockShown());
    EXPECT_TRUE(browse.Buttons().IsCurrent(0));
    EXPECT_FALSE(browse.Buttons().IsCurrent(1));
}

TEST(PageLoad, ScriptErrorsOfTheVisiblePageShowInThePanel) {
    BrowseFixture w({{"A", "http://a.test/"}, {"B", "http://b.test/"}});
    BrowseWindow& browse = w.Load();
    w.click(QStringLiteral("A"));
    w.pane(0).SimulateLoad(QStringLiteral("http://a.test/"));
    w.pane(1).RaiseScriptError(QStringLiteral("not mine"), QStringLiteral("http://b.test/b.js"), 3);
    FrameStatusBar& bar = w.statusBar();
    EXPECT_EQ(bar.Panel1Picture(), QString());
    // An error inside one of the page's frames (an ad's) only goes to the error log.
    QDir().mkpath(core::LogFolder());
    App().DiagnosticMode = true;
    w.pane(0).RaiseFrameScriptError(QStringLiteral("ad broke"), QStringLiteral("http://ads.test/ad.js"), 7);
    App().DiagnosticMode = false;
    EXPECT_EQ(bar.Panel1Picture(), QString());
    QFile log(core::LogFolder() + QStringLiteral("/Error.Log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("oHtmlWinFrame_onerror ad broke http://ads.test/ad.js 7"));

    w.pane(0).RaiseScriptError(QStringLiteral("x is not defined"), QStringLiteral("http://a.test/a.js"), 12);
    EXPECT_EQ(bar.PanelText(1), QStringLiteral("Error on Page "));
    EXPECT_EQ(bar.Panel1Picture(), QStringLiteral("PageError"));
    EXPECT_EQ(bar.Panel1Tag(),
              QStringLiteral("Line: 12\r\nError: x is not defined\r\nURL: http://a.test/a.js"));
    // Progress texts do not wipe it out; a click on it tells the details.
    browse.Tracker().SetLinkProgress(0, 0);
    EXPECT_EQ(bar.PanelText(1), QStringLiteral("Error on Page "));
    bar.setVisible(true);
    QTest::mouseClick(bar.findChild<QWidget*>(QStringLiteral("Panel1")), Qt::LeftButton);
    ASSERT_EQ(w.boxes().count(), 1);
    EXPECT_EQ(w.boxes().lastText(),
              QStringLiteral("Problem with this Web page might prevent it from being \r\n"
                             "displayed properly or functioning properly.\r\n\r\n"
                             "Line: 12\r\nError: x is not defined\r\nURL: http://a.test/a.js"));
    EXPECT_EQ(w.boxes().lastTitle(), QStringLiteral("Bramblegate"));
    // The next page starts clean.
    w.pane(0).RaiseBeforeNavigate2(QStringLiteral("http://a.test/next"));
    EXPECT_EQ(bar.Panel1Picture(), QString());
    EXPECT_EQ(bar.PanelText(1), QStringLiteral("Getting A  "));
}

TEST(PageLoad, AFailedLoadShowsTheErrorPageAtOnce) {
    BrowseFixture w(
        {{"Bank", "http://bank.test/login", false, true, "me", "pw"}, {"News", "http://news.test/"}});
    BrowseWindow& browse = w.Load();
    BrowseFixture::freezeClock();
    int notified = 0;
    w.click(QStringLiteral("Bank"));
    EXPECT_TRUE(browse.IsPlaceholderShown());
    QObject::connect(&w.pane(0), &BrowserPane::NavigateError,
                     [&](const QString&, bool, long) { ++notified; });
    w.pane(0).SimulateFailedLoad(QStringLiteral("http://bank.test/login"), 404);
    Link& link = w.link("Bank");
    EXPECT_EQ(notified, 1);
    EXPECT_TRUE(link.NavigationError());
    EXPECT_LE(link.LoginTimeOut(), Clock::Now()) << "the error page expires the login wait";
    browse.OnShowPageTimer();
    EXPECT_EQ(browse.Panes().Front(), 0);
    // A Link in the background keeps the error as its progress text.
    Link& news = w.link("News");
    news.SetNavigateMode(NavigationDriver::ModeStartUp);
    w.pane(1).RaiseNavigateError(QStringLiteral("http://news.test/"), PaneError::CannotConnect);
    EXPECT_TRUE(news.NavigationError());
    EXPECT_EQ(news.ProgressText(), QStringLiteral("Navigation Error "));
}

TEST(PageLoad, TheWatchdogsClearProgressAndRunDeferredParses) {
    BrowseFixture w({{"A", "http://a.test/"}, {"B", "http://b.test/"}});
    BrowseWindow& browse = w.Load();
    SendsFormOnce decider;
    browse.SetLoginDecider(&decider);
    BrowseFixture::freezeClock();
    w.click(QStringLiteral("A"));
    w.pane(0).RaiseBeforeNavigate2(QStringLiteral("http://a.test/"));
    w.pane(1).RaiseBeforeNavigate2(QStringLiteral("http://b.test/"));
    EXPECT_EQ(w.statusBar().Progress(), 5);
    EXPECT_EQ(browse.StatusText(), QStringLiteral("Getting A  "));

    // Progress stays while it changed less than 20 seconds ago.
    Clock::Advance(19000);
    browse.OnParseTimeOut();
    EXPECT_EQ(w.link("B").ProgressValue(), 5);
    Clock::Advance(2000);
    browse.OnParseTimeOut();
    EXPECT_EQ(w.link("A").ProgressValue(), 0);
    EXPECT_EQ(w.link("B").ProgressValue(), 0);
    EXPECT_EQ(w.link("A").ProgressText(), QString());
    EXPECT_EQ(w.statusBar().Progress(), 0);
    EXPECT_EQ(browse.StatusText(), QString());

    // A deferred parse runs one second after it was asked for, once.
    w.pane(1).SetDocument(PageModelBuilder("http://b.test/").Build());
    browse.State().ParseAt = Clock::Now();
    browse.State().ParseIndex = 1;
    Clock::Advance(900);
    browse.OnBusyTimer();
    EXPECT_TRUE(decider.deferred.isEmpty());
    Clock::Advance(100);
    browse.OnBusyTimer();
    browse.OnBusyTimer();
    EXPECT_EQ(decider.deferred, QStringList({"1 http://b.test/"}));
}

TEST(PageLoad, ImagesThatDidNotLoadAreAskedForAgain) {
    BrowseFixture w({{"A", "http://a.test/"}});
    BrowseWindow& browse = w.Load();
    w.click(QStringLiteral("A"));
    PageModelBuilder page("http://a.test/");
    page.Image("http://a.test/ok.png", "", true);
    page.Image("http://a.test/late.png", "", false);
    page.Frame("http://a.test/f", "f",
               [](PageModelBuilder& f) { f.Image("http://a.test/in-frame.png", "", false); });
    page.CrossOriginFrame("http://other.test/x");
    w.pane(0).SimulateLoad(QStringLiteral("http://a.test/"), page.Build());
    QStringList again;
    for (const PageAction& a : w.pane(0).appliedActions())
        if (a.kind == PageAction::SetSrc) again << a.text;
    EXPECT_EQ(again, QStringList({"http://a.test/late.png", "http://a.test/in-frame.png"}));
    (void)browse;
}

TEST(PageLoad, NewWindowsAreCancelledUnlessAPolicyTakesThem) {
    BrowseFixture w({{"A", "http://a.test/"}});
    BrowseWindow& browse = w.Load();
    browse.SetPopupPolicy(nullptr);
    EXPECT_TRUE(w.pane(0).RaiseNewWindow2(QStringLiteral("http://ads.test/"), false).cancelled());
    struct OpenInPlaceholder : NewWindowPolicy {
        BrowseWindow* browse = nullptr;
        int asked = -1;
        void HandleNewWindow(int pane, NewWindowEvent& e) override {
            asked = pane;
            e.openIn(browse->Placeholder());
        }
    } policy;
    policy.browse = &browse;
    browse.SetPopupPolicy(&policy);
    EXPECT_EQ(w.pane(0).RaiseNewWindow2(QStringLiteral("http://ads.test/"), true).target(),
              browse.Placeholder());
    EXPECT_EQ(policy.asked, 0);
    App().Unloading = true;
    EXPECT_TRUE(w.pane(0).RaiseNewWindow2(QStringLiteral("http://ads.test/"), true).cancelled());
    EXPECT_TRUE(w.pane(0).RaiseBeforeNavigate2(QStringLiteral("http://a.test/next")))
        << "nothing navigates while ending";
    App().Unloading = false;
}

TEST(PageLoad, TheStaySiteMarkAllowsTheNextNewWindow) {
    BrowseFixture w({{"A", "http://www.zz.test/"}});
    BrowseWindow& browse = w.Load();
    w.click(QStringLiteral("A"));
    w.pane(0).SimulateLoad(QStringLiteral("http://www.zz.test/"),
                           PageModelBuilder("http://www.zz.test/").Domain("zz").Build());
    App().LastClickedWindow = 77;
    w.pane(0).RaiseBeforeNavigate2(QStringLiteral("http://www.zz.test/next"));
    EXPECT_TRUE(browse.State().AllowNextNewWindow);
    EXPECT_EQ(App().LastClickedWindow, quintptr(77));
    w.pane(0).RaiseBeforeNavigate2(QStringLiteral("javascript:go()"));
    EXPECT_FALSE(browse.State().AllowNextNewWindow);
    EXPECT_EQ(App().LastClickedWindow, browse.WindowHandle());
    w.pane(0).RaiseBeforeNavigate2(QStringLiteral("http://other.test/"));
    EXPECT_EQ(App().LastClickedWindow, quintptr(0));
}

TEST(PageLoad, DiagnosticLogLinesOfALoad) {
    BrowseFixture w({{"A", "http://a.test/"}});
    w.Load();
    App().DiagnosticMode = true;
    QDir().mkpath(core::LogFolder());
    w.click(QStringLiteral("A"));
    w.pane(0).SimulateLoad(QStringLiteral("http://me:pw@a.test/x?session=9"));
    w.pane(0).RaiseDocumentComplete(QStringLiteral("http://a.test/frame"), false);
    w.pane(0).RaiseNavigateError(QStringLiteral("http://a.test/x"), 404);
    App().DiagnosticMode = false;
    QFile log(core::LogFolder() + QStringLiteral("/Log") + Clock::Now().toString(QStringLiteral("yyMMdd")) +
              QStringLiteral(".Log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    QStringList lines;
    for (const QByteArray& line : log.readAll().split('\n'))
        if (!line.trimmed().isEmpty())
            lines << QString::fromUtf8(line.trimmed()).mid(21); // date, time, two blanks
    const QStringList loadLines =
        lines.filter(QRegularExpression(QStringLiteral("^(Navigate|Download|Document)")));
    EXPECT_EQ(loadLines, QStringList({"NavigateComplete 0 http://a.test/x pdisp=object",
                                      "DownloadComplete 0 http://a.test/x ReadyState=4",
                                      "DocumentComplete pdisp Object=True 0 http://a.test/x",
                                      "DocumentComplete pdisp<>object 0 http://a.test/frame"}));
    QFile errors(core::LogFolder() + QStringLiteral("/Error.Log"));
    ASSERT_TRUE(errors.open(QIODevice::ReadOnly));
    EXPECT_TRUE(
        QString::fromUtf8(errors.readAll())
            .contains(QLatin1String("NavigateError 0 StatusCode=404 - Object not found. http://a.test/x")));
}

TEST(PageLoad, SiteTests) {
    EXPECT_EQ(PageLoadTracker::StripFragment(QStringLiteral("http://a.test/x#y#z")),
              QStringLiteral("http://a.test/x#y"));
    EXPECT_EQ(PageLoadTracker::StripFragment(QStringLiteral("http://a.test/x")),
              QStringLiteral("http://a.test/x"));
    EXPECT_TRUE(PageLoadTracker::IsInLinkDomain(QStringLiteral("secure.bank"),
                                                QStringLiteral("http://www.bank.com/")));
    EXPECT_TRUE(
        PageLoadTracker::IsInLinkDomain(QStringLiteral("bankco"), QStringLiteral("http://online.bank.com/")));
    EXPECT_FALSE(
        PageLoadTracker::IsInLinkDomain(QStringLiteral("elsewhere"), QStringLiteral("http://www.bank.com/")));
    EXPECT_EQ(PageLoadTracker::LogUrl(QStringLiteral("https://me:secret@bank.test/a?token=1#f")),
              QStringLiteral("https://bank.test/a"));
}

} // namespace
