// What the panes' engine events do: tab colours and the login decision through whole loads (and its
// fine rules: what a Link's completed pages lead to), the padlock and titles, new windows.
#include "browse/engine/WebProfiles.h"
#include "browse/LoginDecider.h"
#include "browse/LoginDecision.h"
#include "browse/NavigationBar.h"
#include "browse/NavigationDriver.h"
#include "browse/PageLoadTracker.h"
#include "browse/TabColour.h"
#include "BrowseSupport.h"

namespace {
// Sends the form on the first document it is asked about, as the login logic does.
class SendsFormOnce : public LoginDecider {
public:
    int asked = 0;
    Result DocumentComplete(int, Link& link, const DocumentPtr&, const QString&) override {
        ++asked;
        if (!link.ReqLogin() || link.PasswordSent() || link.LoggedIn()) return Result::Continue;
        link.SetPasswordSent(true);
        return Result::Finished;
    }
    void DeferredParse(int, Link&, const DocumentPtr&) override {}
};

// The tab colours a load of `url` in pane i left behind at its navigation and at its completion.
QString ColoursThrough(BrowseWindow& browse, RecordingPane& pane, int i, const QString& url) {
    QStringList seen;
    const auto name = [&] {
        const QColor c = browse.TabColour(i);
        for (const auto& [colour, text] :
             {std::pair{TabColour::LightYellow, "light yellow"}, std::pair{TabColour::Yellow, "yellow"},
              std::pair{TabColour::LightGreen, "light green"}, std::pair{TabColour::Green, "green"}})
            if (c == colour) return QString::fromLatin1(text);
        return c.name();
    };
    const auto a = QObject::connect(&pane, &BrowserPane::NavigateComplete2, [&] { seen << name(); });
    const auto b = QObject::connect(&pane, &BrowserPane::DocumentComplete, [&] { seen << name(); });
    pane.SimulateLoad(url);
    QObject::disconnect(a), QObject::disconnect(b);
    return seen.join(QLatin1String(", "));
}

// The elements the pane clicked since the last call.
QList<int> Clicks(RecordingPane& pane) {
    QList<int> out;
    for (const PageAction& a : pane.appliedActions())
        if (a.kind == PageAction::Click) out << a.element;
    pane.ClearRecords();
    return out;
}

PageModelBuilder FormPage(const QString& url, bool password, const QString& button = QStringLiteral("Go")) {
    PageModelBuilder page(url);
    page.Form("f");
    page.Input("text", "user");
    if (password) page.Input("password", "pass");
    page.Input("submit").Value(button);
    page.EndForm();
    return page;
}
} // namespace

TEST(PageLoad, TabColoursFollowALoadAndALoginAndALateCompletionIsNotTheNewPage) {
    BrowseFixture w(
        {{"News", "http://news.test/"}, {"Bank", "http://www.bank.test/login", false, true, "me", "pw"}});
    BrowseWindow& browse = w.Load();
    SendsFormOnce decider;
    browse.SetLoginDecider(&decider);
    const int news = w.index("News"), bank = w.index("Bank");

    w.click("News");
    EXPECT_EQ(browse.TabColour(news), TabColour::ButtonFace);
    EXPECT_EQ(ColoursThrough(browse, w.pane(news), news, "http://news.test/"), "light yellow, yellow");
    EXPECT_EQ(browse.ViewColour(), TabColour::Yellow) << "the page picture shows the visible tab's colour";

    // A login: the form page loads (yellow), the form is sent, the answer comes inside the site
    // while logged in (light green), then green.
    w.click("Bank");
    RecordingPane& pane = w.pane(bank);
    EXPECT_EQ(ColoursThrough(browse, pane, bank, "http://www.bank.test/login"), "light yellow, yellow");
    EXPECT_TRUE(w.link("Bank").PasswordSent());
    EXPECT_EQ(ColoursThrough(browse, pane, bank, "http://www.bank.test/accounts"), "light green, green");
    EXPECT_TRUE(w.link("Bank").LoggedIn() && w.link("Bank").IsInDomain());
    // Within the site a green tab turns light green while loading, elsewhere light yellow.
    EXPECT_EQ(ColoursThrough(browse, pane, bank, "http://secure.bank.test/statement"), "light green, green");
    EXPECT_EQ(ColoursThrough(browse, pane, bank, "http://elsewhere.test/"), "light yellow, yellow");
    EXPECT_FALSE(w.link("Bank").IsInDomain());
    // Each document got the login decision; frames and blank pages did not, nor change the tab.
    EXPECT_EQ(decider.asked, 5);
    const int progress = w.link("Bank").ProgressValue();
    EXPECT_FALSE(pane.RaiseBeforeNavigate2("about:blank"));
    pane.RaiseDocumentComplete("http://www.bank.test/frame", false);
    pane.RaiseNavigateComplete2("about:blank");
    EXPECT_EQ(decider.asked, 5);
    EXPECT_EQ(browse.TabColour(bank), TabColour::Yellow);
    EXPECT_EQ(w.link("Bank").ProgressValue(), progress);

    // A login answered by another site is taken, but the tab does not turn green.
    w.click("Bank");
    pane.SimulateLoad("http://www.bank.test/login");
    ASSERT_TRUE(w.link("Bank").PasswordSent());
    EXPECT_EQ(ColoursThrough(browse, pane, bank, "http://payments.test/done"), "yellow, yellow");
    EXPECT_TRUE(w.link("Bank").LoggedIn() && !w.link("Bank").IsInDomain());

    // A late completion of the page being left is not the new page: the login page is committed
    // but has not completed when the Link is clicked again.
    const QString url = "http://www.bank.test/login";
    const auto commit = [&] {
        pane.RaiseDownloadBegin();
        pane.SetLocation(url);
        pane.SetHtmlDocument(true);
        pane.SetDocument(PageModelBuilder(url).Build());
        pane.RaiseNavigateComplete2(url);
        pane.RaiseDownloadComplete();
    };
    w.click("Bank");
    pane.RaiseBeforeNavigate2(url);
    commit();
    w.click("Bank");
    const int asked = decider.asked;
    // Its completion comes before the engine has announced the new navigation, or after.
    pane.RaiseDocumentComplete(url);
    pane.RaiseBeforeNavigate2(url);
    pane.RaiseDocumentComplete(url);
    EXPECT_EQ(decider.asked, asked);
    EXPECT_EQ(browse.TabColour(bank), TabColour::LightYellow);
    // The new page's own completion is the one that counts.
    commit();
    pane.RaiseDocumentComplete(url);
    EXPECT_EQ(decider.asked, asked + 1);
    EXPECT_TRUE(w.link("Bank").PasswordSent());

    // A navigation the window refuses leaves the page in place: its completion still counts.
    w.click("Bank");
    pane.RaiseBeforeNavigate2(url);
    commit();
    w.link("Bank").SetNavigateMode(NavigationDriver::ModeStartUp);
    WebProfiles::SetOffline(true);
    EXPECT_TRUE(pane.RaiseBeforeNavigate2("http://www.bank.test/elsewhere"));
    WebProfiles::SetOffline(false);
    pane.RaiseDocumentComplete(url);
    EXPECT_EQ(decider.asked, asked + 2);
}

TEST(PageLoad, TheVisiblePageOwnsPadlockCaptionAndBackAndTheSiteMayOpenTheNextWindow) {
    BrowseFixture w({{"Shop", "https://shop.test/"}, {"News", "http://news.test/"}});
    BrowseWindow& browse = w.Load();
    FrameStatusBar& bar = w.statusBar();
    NavigationBar& nav = *browse.findChild<NavigationBar*>();
    w.click("Shop");
    RecordingPane& shop = w.pane(0);
    shop.SimulateLoad("https://shop.test/", {}, "The Shop");
    shop.RaiseSetSecureLockIcon(LockIcon::Secure);
    shop.RaiseCommandStateChange(PaneCommand::Back, true);
    EXPECT_TRUE(bar.LockShown());
    EXPECT_EQ(browse.AddressText(), "https://shop.test/");
    EXPECT_EQ(browse.windowTitle(), "The Shop");
    EXPECT_TRUE(nav.Button("Back")->isEnabled());

    // A page whose title reads "cannot find server" shows its address instead.
    w.click("News");
    RecordingPane& news = w.pane(1);
    news.SimulateLoad("http://news.test/gone", {}, "Cannot Find Server");
    news.RaiseDownloadComplete();
    EXPECT_EQ(browse.windowTitle(), "http://news.test/gone");
    EXPECT_FALSE(bar.LockShown() || nav.Button("Back")->isEnabled());
    // The background Shop's padlock report does not show over News.
    shop.RaiseSetSecureLockIcon(LockIcon::Secure);
    EXPECT_FALSE(bar.LockShown());

    // The view button shows a Link's page without loading it again.
    w.clearNavigations();
    QTest::mouseClick(browse.Buttons().ViewButtonAt(0), Qt::LeftButton);
    EXPECT_EQ(browse.Panes().Front(), 0);
    EXPECT_TRUE(w.navigations().isEmpty());
    EXPECT_EQ(browse.AddressText(), "https://shop.test/");
    EXPECT_TRUE(bar.LockShown() && browse.Buttons().IsCurrent(0) && !browse.Buttons().IsCurrent(1));

    // Without a pop-up policy no new window opens (what the policy decides, and that nothing
    // opens while locked or ending: PopUps.DecisionForTheSearchPaneAndTheLinkPanes).
    browse.SetPopupPolicy(nullptr);
    EXPECT_TRUE(shop.RaiseNewWindow2("http://ads.test/", true).Cancelled());
    App().Unloading = true;
    EXPECT_TRUE(shop.RaiseBeforeNavigate2("http://a.test/next")) << "nothing navigates while ending";
    App().Unloading = false;

    // Within the page's own domain the site may open the next window; a script link keeps the
    // user's click for this window, another site uses it up.
    w.click("Shop");
    shop.SimulateLoad("https://shop.test/", PageModelBuilder("https://shop.test/").Domain("shop").Build());
    App().LastClickedWindow = 77;
    shop.RaiseBeforeNavigate2("https://shop.test/next");
    EXPECT_TRUE(browse.State().AllowNextNewWindow);
    EXPECT_EQ(App().LastClickedWindow, quintptr(77));
    shop.RaiseBeforeNavigate2("javascript:go()");
    EXPECT_FALSE(browse.State().AllowNextNewWindow);
    EXPECT_EQ(App().LastClickedWindow, browse.WindowHandle());
    shop.RaiseBeforeNavigate2("http://other.test/");
    EXPECT_EQ(App().LastClickedWindow, quintptr(0));
}

TEST(PageLoad, LoggedAddressesHoldNoCredentialsOrQuery) {
    EXPECT_EQ(PageLoadTracker::LogUrl("https://me:secret@bank.test/a?token=1#f"),
              QStringLiteral("https://bank.test/a"));
}

TEST(LoginDecision, TheSignInServiceImageOnceAndTheSiteThatWantsASecondFill) {
    BrowseFixture w({{"Bank", "http://bank.test/", false, true, "me@mail.test", "pw"}});
    BrowseWindow& browse = w.Load();
    LoginSites sites;
    sites.signInServiceDomain = QStringLiteral("signin.test");
    sites.signInImageSrc = QStringLiteral("signin.gif");
    sites.signInImageAlt = QStringLiteral("Sign-in Service");
    sites.specialSitePrefix = QStringLiteral("http://twice.bank.test/");
    sites.specialSiteWord = QStringLiteral("twice");
    browse.Login().SetSites(sites);
    Clock::SetNow(QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
    Link& link = w.link("Bank");
    RecordingPane& pane = w.pane(0);

    // A user name for the sign-in service, a page without a login form: its image is clicked
    // once; the next page that is not the service's is taken as logged in.
    PageModelBuilder page = FormPage("http://bank.test/", false);
    const int image = page.Image("http://img.test/SIGNIN.GIF", "Use your Sign-in Service account").ref();
    w.click("Bank");
    pane.SimulateLoad("http://bank.test/", page.Build());
    EXPECT_EQ(Clicks(pane), QList<int>{image});
    EXPECT_FALSE(link.LoggedIn());
    EXPECT_TRUE(browse.IsPlaceholderShown());
    pane.SimulateLoad("http://bank.test/", page.Build());
    EXPECT_EQ(Clicks(pane), QList<int>{});
    EXPECT_TRUE(link.LoginAssumed());
    EXPECT_FALSE(browse.IsPlaceholderShown());

    // Filled now, its button pressed by the busy timer's parse a second later.
    PageModelBuilder twice = FormPage("http://twice.bank.test/login", true);
    w.click("Bank");
    pane.SimulateLoad("http://twice.bank.test/login", twice.Build());
    EXPECT_FALSE(link.PasswordSent());
    Clock::Advance(1000);
    browse.OnBusyTimer();
    pane.ApplyActions();
    EXPECT_TRUE(link.PasswordSent());
    EXPECT_EQ(Clicks(pane).size(), 1);
}

// (A login page sent with 401, a refused password, two steps and a form that appears late log in
// end to end: LoginLabE2e, Everyday.FilesSignInBoxesAutoLogin...)
TEST(LoginDecision, TheWatchForALateFormEndsWithTheTimeOutAndTheUserNameGoesOnce) {
    BrowseFixture w({{"Bank", "http://bank.test/", false, true, "me@bank.test", "pw"}});
    w.Load();
    Clock::SetNow(QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
    Link& link = w.link("Bank");
    RecordingPane& pane = w.pane(0);
    const auto change = [&](PageModelBuilder page) {
        pane.SetDocument(page.Build(3));
        pane.RaisePageChanged();
        return Clicks(pane);
    };
    // The page has only a search form when it completes: watched for a login form until the
    // login time-out.
    PageModelBuilder search("http://bank.test/");
    search.Form("s");
    search.Input("text", "q");
    search.EndForm();
    w.click("Bank");
    pane.SimulateLoad("http://bank.test/", search.Build());
    EXPECT_TRUE(link.LoginAssumed() && pane.watchingPage());
    Clock::Advance(25000);
    EXPECT_EQ(change(FormPage("http://bank.test/", true)).size(), 0);
    EXPECT_FALSE(pane.watchingPage());

    // A site that asks for the user name again is not given it twice.
    w.click("Bank");
    for (int twice = 0; twice < 2; ++twice)
        pane.SimulateLoad("http://bank.test/signin",
                          FormPage("http://bank.test/signin", false, "Next").Build());
    EXPECT_EQ(Clicks(pane).size(), 1);
    EXPECT_TRUE(link.LoginAssumed());
    // With many pages loading, the user name reaches the page long after it was decided on:
    // the password field the page then shows is waited for from that moment.
    w.click("Bank");
    pane.HoldActions();
    pane.SimulateLoad("http://bank.test/signin", FormPage("http://bank.test/signin", false, "Next").Build());
    Clock::Advance(20000);
    pane.ReleaseActions();
    EXPECT_EQ(Clicks(pane).size(), 1);
    Clock::Advance(20000);
    EXPECT_TRUE(pane.watchingPage());
    EXPECT_EQ(change(FormPage("http://bank.test/signin", true)).size(), 1);
    EXPECT_TRUE(link.PasswordSent());
}
