#pragma once

struct Beside { };
