// Each function measures and reports one group of rows.
#pragma once

void BenchDeflate();
