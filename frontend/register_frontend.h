#pragma once
// Makes the front end's scene components known to scene files.

void registerFrontendComponents();
