// The product's names, written once: its name in captions and messages, its maker, the folder it keeps
// below the user's and the application-data folders, and its registry keys. The macros are the same
// names as narrow text, for messages written before the studio is up.
#pragma once

#define KW_PRODUCT_NAME "Kilnworks Studio"
#define KW_COMPANY_NAME "Corvane"
#define KW_PRODUCT_REGISTRY_KEY "Software\\" KW_COMPANY_NAME "\\Kilnworks\\Studio5"

inline constexpr char16_t kKWProductName[] = u"" KW_PRODUCT_NAME;
inline constexpr char16_t kKWProgramName[] = u"kwstudio";
inline constexpr char16_t kKWCompanyName[] = u"" KW_COMPANY_NAME;
inline constexpr char16_t kKWProductFolder[] = u"KilnworksStudio5";

inline constexpr char16_t kKWProductRegistryKey[] = u"" KW_PRODUCT_REGISTRY_KEY;
// The user's settings ("UserName", "UPID", "KWLang") and the window placement.
inline constexpr char16_t kKWConfRegistryKey[] = u"" KW_PRODUCT_REGISTRY_KEY "\\Conf";
inline constexpr char16_t kKWWinDataRegistryKey[] = u"" KW_PRODUCT_REGISTRY_KEY "\\WinData";
// The window layouts' scratch area below it, emptied whenever a group's per-user file is written.
inline constexpr char16_t kKWLayoutScratchRegistryKey[] = u"" KW_PRODUCT_REGISTRY_KEY "\\WinData\\KWX5";
// The maker's installer: one key below this per update it installed, with its "InstallDateTime".
inline constexpr char16_t kKWInstalledUpdatesRegistryKey[] = u"Software\\" KW_COMPANY_NAME "\\KWInstall\\KWX5";
// The maker's network tool, whose user id the studio shares.
inline constexpr char16_t kKWNetHubRegistryKey[] = u"Software\\" KW_COMPANY_NAME "\\NetHub";
