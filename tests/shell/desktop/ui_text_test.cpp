/*
 * Checks the shell's texts in two states: English with no catalogue bound, then the build's own
 * catalogues read through gettext in several languages. Two helpers are tested without a
 * catalogue, one putting a value into a text and one choosing the catalogue folder. The fixture
 * binds the catalogues once for its tests, which pick a language before they read texts. Locale,
 * LANGUAGE and gettext's cache belong to the whole process, so the fixture resets them at its end.
 */
#include "shell/desktop/ui_text.hpp"
#include "shell/gtk/portable/permissions/permission_prompt_texts.hpp"
#include "shell/gtk/portable/permissions/site_permissions.hpp"
#include "shell/gtk/portable/view/load_failure.hpp"
#include "shell/gtk/portable/widgets/control_texts.hpp"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <set>
#include <string>

extern "C" int _nl_msg_cat_cntr; // glibc's count of catalogue changes, which empties its cache

namespace {

TEST(UiText, FillInReplacesTheOneDirective)
{
    EXPECT_EQ(shell::fill_in("The server \u201C%s\u201D refused", "a.example"),
              "The server \u201Ca.example\u201D refused");
    // The value is text even where the directive is %d, so a number is formatted before the call.
    EXPECT_EQ(shell::fill_in("%d Treffer", "12"), "12 Treffer");
    EXPECT_EQ(shell::fill_in("「%s」という名前", "x"), "「x」という名前");
    // A value that looks like a directive is not read again.
    EXPECT_EQ(shell::fill_in("%s wants", "%s%d"), "%s%d wants");
    EXPECT_EQ(shell::fill_in("No matches", "3"), "No matches");
}

TEST(UiText, CatalogueFolderBesideTheProgramElseUnderItsPrefix)
{
    struct Case {
        const char* program;
        std::set<std::string> folders;
        const char* expected;
    };
    // For /opt/korvelle/bin/korvelle, /opt/korvelle/bin/locale is not a folder, so bin is dropped
    // and share/locale goes under /opt/korvelle. A program directly under / has no folder to drop,
    // so its prefix is the root.
    const Case cases[] = {
        // Installed: /usr/bin/locale is the locale program, a file.
        {"/usr/bin/korvelle", {}, "/usr/share/locale"},
        {"/opt/korvelle/bin/korvelle", {}, "/opt/korvelle/share/locale"},
        // A build tree links the build's catalogues beside each program.
        {"/src/build/linux/tests/e2e/korvelle_e2e",
         {"/src/build/linux/tests/e2e/locale"},
         "/src/build/linux/tests/e2e/locale"},
        {"/korvelle", {}, "/share/locale"},
    };
    for (const auto& c : cases) {
        auto is_folder = [&c](const std::string& path) { return c.folders.count(path) > 0; };
        EXPECT_EQ(shell::catalogue_folder(c.program, is_folder), c.expected) << c.program;
    }
}

TEST(UiText, EnglishUntilACatalogueIsBound)
{
    EXPECT_EQ(shell::match_count_text(0, 1000), "No matches");
    EXPECT_EQ(shell::match_count_text(1, 1000), "1 match");
    EXPECT_EQ(shell::match_count_text(2, 1000), "2 matches");
    // Past the limit in the second argument the text gives the limit, not the count: 1001 reads as
    // more than 1000.
    EXPECT_EQ(shell::match_count_text(1001, 1000), "More than 1000 matches");
    EXPECT_EQ(shell::ui_language_tag(), "en");
    // The microphone is listed first here, yet the names put the camera first: the wording does
    // not follow this order.
    auto names = shell::permission_button_names({shell::SitePermission::microphone, shell::SitePermission::camera});
    EXPECT_EQ(names.allow, "Allow the camera and microphone");
    EXPECT_EQ(names.block, "Block the camera and microphone");
}

// The build's own catalogues, in the language LANGUAGE names, as the shell binds them at start.
class Catalogues : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // gettext ignores LANGUAGE while the locale is plain C, so another one must be set before
        // the translated lookups.
        ASSERT_NE(std::setlocale(LC_ALL, "C.UTF-8"), nullptr);
        shell::bind_ui_texts("korvelle", KORVELLE_TEST_LOCALE_DIR);
    }
    static void TearDownTestSuite()
    {
        // The catalogues stay bound, so it is the C locale that brings English back for tests that
        // run afterwards.
        unsetenv("LANGUAGE");
        ++_nl_msg_cat_cntr;
        std::setlocale(LC_ALL, "C");
    }
    static void speak(const char* language)
    {
        setenv("LANGUAGE", language, 1);
        // Without this, a text looked up before could still come back in the previous language.
        ++_nl_msg_cat_cntr;
    }
};

TEST_F(Catalogues, PagesPromptAndCountReadInTheChosenLanguage)
{
    speak("de");
    EXPECT_EQ(shell::load_failure_words(shell::LoadFailure::refused, "a.example"),
              "Der Server \u201Ea.example\u201C hat die Verbindung abgelehnt. Vielleicht ist er au\u00DFer Betrieb "
              "oder startet gerade neu.");
    std::string page = shell::load_failure_page("https://a.example/", shell::LoadFailure::timed_out, "");
    EXPECT_NE(page.find("<html lang=\"de\">"), std::string::npos);
    EXPECT_NE(page.find("<h1>Diese Seite ist nicht erreichbar</h1>"), std::string::npos);
    EXPECT_NE(page.find(">Erneut versuchen</a>"), std::string::npos);
    EXPECT_EQ(shell::permission_question("https://a.example", {shell::SitePermission::camera}),
              "https://a.example m\u00F6chte Ihre Kamera verwenden.");

    speak("ja");
    EXPECT_EQ(shell::permission_button_names({shell::SitePermission::notifications}).allow, "通知を許可");
    EXPECT_EQ(shell::match_count_text(1, 1000), "1 件の一致");
    EXPECT_EQ(shell::match_count_text(1001, 1000), "1000 件を超える一致");
    EXPECT_EQ(shell::ui_language_tag(), "ja");

    // Plural rules differ: French counts 0 and 1 alike, German only 1 as one.
    speak("fr");
    EXPECT_EQ(shell::match_count_text(1, 1000), "1 occurrence");
    EXPECT_EQ(shell::match_count_text(2, 1000), "2 occurrences");
    speak("pt_BR");
    // The locale name's underscore becomes a hyphen, as language tags are written.
    EXPECT_EQ(shell::ui_language_tag(), "pt-BR");
    EXPECT_EQ(shell::match_count_text(3, 1000), "3 ocorr\u00EAncias");
}

TEST_F(Catalogues, TheFirstLanguageWithACatalogueWinsElseEnglish)
{
    // LANGUAGE is a list; a language without a catalogue passes to the next.
    speak("nl:es");
    EXPECT_EQ(shell::find_bar_texts().close.name, "Cerrar la barra de b\u00FAsqueda");
    speak("zh_CN.UTF-8");
    EXPECT_EQ(shell::print_dialog_title(), "打印");
    speak("nl");
    EXPECT_EQ(shell::find_bar_texts().close.name, "Close find bar");
}

} // namespace
