// Each function measures and reports one group of rows.
#pragma once

void BenchMap();
void BenchJson();
void BenchPlugin();
void BenchDeflate();
void BenchTransfer();
void BenchHead();
