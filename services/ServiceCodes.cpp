/*
 * A constant table maps each service code from 1 to 9 to its frame, default, checks and pricing,
 * and a linear lookup hands out pointers into it.
 */
#include "services/ServiceCodes.h"

namespace quadrillo {

namespace {
// cod, frame, set with the type, 118 picture, mission checks, destination,
// transported person, priced
const ServiceCode kCodes[] = {
    {1, FrameKind::Mission118, TypeDefault::FirstClient, true, true, true, true, true},
    {2, FrameKind::Standby, TypeDefault::OutcomeRegolare, false, false, false, false, true},
    {3, FrameKind::Transport, TypeDefault::OutcomeRegolare, false, false, true, true, true},
    {4, FrameKind::DoctorCar, TypeDefault::Client118, true, true, false, false, false},
    {5, FrameKind::AmbulanceTransport, TypeDefault::OutcomeRegolare, false, false, true, true, true},
    {6, FrameKind::DisabledTransport, TypeDefault::OutcomeRegolare, false, false, true, true, true},
    {7, FrameKind::AmbulanceTransport, TypeDefault::OutcomeRegolare, false, false, true, true, true},
    {8, FrameKind::NightDoctor, TypeDefault::OutcomeRegolare, false, false, false, false, false},
    {9, FrameKind::SpecialTransport, TypeDefault::OutcomeRegolare, false, false, true, false, true},
};
} // namespace

// The pointer refers to static storage, so nobody frees it. Codes 5 and 7 share a frame but stay
// separate rows.
const ServiceCode *serviceCode(int cod)
{
    for (const ServiceCode &code : kCodes)
        if (code.cod == cod)
            return &code;
    // Codes outside the table, such as 0 or 10, end here, so the result needs a test before use.
    return nullptr;
}

} // namespace quadrillo
