#ifndef KOVRA_TESTS_SUPPORT_COMMA_LOCALE_H
#define KOVRA_TESTS_SUPPORT_COMMA_LOCALE_H

// Switches the C locale to one that writes numbers with a decimal comma, so a test can
// show that the library's number conversions ignore the host's locale.

#include <clocale>
#include <cstring>
#include <string>

namespace kovra::test {

class CommaLocale {
public:
    // Tries the names such a locale has on Linux and on Windows.
    CommaLocale() : m_previous(std::setlocale(LC_ALL, nullptr))
    {
        const char* const names[] = {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8",
                                     "fr_FR.utf8", "German_Germany.1252", "de-DE"};
        for (const char* name : names) {
            if (std::setlocale(LC_ALL, name) && std::strcmp(std::localeconv()->decimal_point, ",") == 0) {
                m_active = true;
                return;
            }
        }
        std::setlocale(LC_ALL, m_previous.c_str());
    }
    ~CommaLocale() { std::setlocale(LC_ALL, m_previous.c_str()); }
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;

    // Whether such a locale is installed and now in force.
    bool IsActive() const { return m_active; }

private:
    std::string m_previous;
    bool m_active = false;
};

}  // namespace kovra::test

#endif
