#pragma once
// The PIO rates of the M4: every payroll row of the active year without an
// employee's rate gets the employee's and the employer's PIO rate of its
// month's payroll constants, so that the M4 counts the PIO on its benefits.
class TPodaciF;

namespace returns {

// Writes the rates in one write of the firm; returns how many payroll rows it
// changed. A constants row with the employer's rate and without the
// employee's, and a locked year (checked again inside the write), are refused
// with db::Refused, and then nothing is changed.
int FillM4PioRates(TPodaciF& podaci);

} // namespace returns
