#pragma once

struct Low { };
