#pragma once

/// The ad manager, the ads adapter and the launch cover. (The app adds the ads facility
/// itself.)
void registerMonetisationComponents();
