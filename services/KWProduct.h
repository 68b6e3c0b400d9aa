// The product's names, written once: its name in captions and messages, its maker, the folder it keeps
// below the user's and the application-data folders, and its registry keys.
#pragma once

#define KW_PRODUCT_REGISTRY_KEY u"Software\\Corvane\\Kilnworks\\Studio5"

inline constexpr char16_t kKWProductName[] = u"Kilnworks Studio";
inline constexpr char16_t kKWProgramName[] = u"kwstudio";
inline constexpr char16_t kKWCompanyName[] = u"Corvane";
inline constexpr char16_t kKWProductFolder[] = u"KilnworksStudio5";

inline constexpr char16_t kKWProductRegistryKey[] = KW_PRODUCT_REGISTRY_KEY;
// The user's settings ("UserName", "UPID", "KWLang") and the window placement.
inline constexpr char16_t kKWConfRegistryKey[] = KW_PRODUCT_REGISTRY_KEY u"\\Conf";
inline constexpr char16_t kKWWinDataRegistryKey[] = KW_PRODUCT_REGISTRY_KEY u"\\WinData";
// The maker's network tool, whose user id the studio shares.
inline constexpr char16_t kKWNetHubRegistryKey[] = u"Software\\Corvane\\NetHub";

#undef KW_PRODUCT_REGISTRY_KEY
