// How the plug-in names itself to the browser, to script and to the add-on.
#pragma once

inline constexpr char kKvPluginName[] = "Kavitane Plugin";
inline constexpr char kKvPluginDescription[] = "Kavitane Plugin for Google Chrome, Opera etc";
inline constexpr char kKvVersion[] = "7-7-8-8";
inline constexpr char kKvBuildDate[] = "Jun  4 2012";
inline constexpr char kKvBuildTime[] = "11:42:24";
