#pragma once

class UScheme;

// The current scheme, or the default look for what is made before any scheme is current.
const UScheme& currentSchemeOrDefault();
