#pragma once

/// The ad manager, the ads adapter and the launch cover, and the ads facility of the app.
void registerMonetisationComponents();
