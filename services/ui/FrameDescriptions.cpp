// The descriptions of every service code: what each frame hides, disables,
// captions and prices, and which actions fill its menus. Data only; the
// frame (ServiceFrame.cpp) looks its description up by code.
#include "services/ui/FrameDescription.h"

#include <initializer_list>

namespace quadrillo {

// Builds each description in a local variable and stores a copy, so a change made to the variable
// after its push_back does not reach the list. The order of the list is not the order of the
// codes: 7 is pushed before 6, so index 5 holds code 7 and index 6 holds code 6. A description
// must be found by its cod, never by position. Titles and captions are plain pointers to string
// literals; text built at run time would have to outlive the descriptions.
std::vector<FrameDescription> makeDescriptions()
{
    using enum Part;
    std::vector<FrameDescription> d;
    // FrameAction stays qualified because Part, whose names are imported above, also has
    // Departure, OnSite, Loaded, Free, Back, End and Persons.
    const std::vector<FrameAction> allTimes{FrameAction::Departure, FrameAction::OnSite, FrameAction::Loaded,
                                            FrameAction::AtDestination, FrameAction::Free, FrameAction::Back,
                                            FrameAction::End};
    const std::vector<FrameAction> vehicleLists{FrameAction::OperationalVehicles, FrameAction::ParkVehicles};
    const std::vector<FrameAction> departureAndEnd{FrameAction::Departure, FrameAction::End};
    const std::vector<FrameAction> persons{FrameAction::Persons};
    const std::vector<std::pair<Part, const char *>> requester{
        {Client, "Richiedente :"}, {RequestTime, "Ora inizio :"}, {Reason, "Motivo  :"}};
    // Hidden by every frame of the transport family.
    const std::vector<Part> transportHidden{OperationalVehicle, Num118, TransportTo, Dae, Crossing, References,
                                            OnSite, Loaded, MedicalTeam, OtherVehicles, Waiting, TransportCode,
                                            Free, Back, MemberDiscount};
    // Takes the first list by value, so the shared list stays unchanged for the next frame.
    // Repeated parts are not filtered out.
    auto plus = [](std::vector<Part> a, std::initializer_list<Part> b) {
        a.insert(a.end(), b);
        return a;
    };

    // The switches for outcome rules, colour codes, availability, standby points, summary, SMS and
    // map stay false here, because Frame118 connects these itself for code 1. Code 4 sets them.
    FrameDescription m118;
    m118.cod = 1;
    m118.serviceTitle = "Scheda 118";
    m118.endTitle = "Stato mezzo";
    m118.hidden = {Hospital, HoursStopped, MemberDiscount};
    m118.orari = allTimes;
    m118.utilita = vehicleLists;
    // Added to this frame's copy; vehicleLists itself must stay without Persons for codes 4 and 8.
    m118.utilita.push_back(FrameAction::Persons);
    m118.operationalVehicles = m118.fillCrew = m118.clientAndDae = m118.agreementClients = true;
    m118.loadedNeedsRegolare = true;
    m118.place = PlaceRule::Mission118;
    m118.registeredCaption = true;
    m118.priceOnLeave = {Outcome, Patients, Km};
    // After the persons dialog the price is recomputed only if two or more persons remain, unlike
    // priceAfterPersons, which does so whenever the dialog closes.
    m118.priceOnClient = m118.priceWhenTwoOrMore = true;
    d.push_back(m118);

    // The prices of the other frames follow the kilometres (and the escort
    // where it is priced) as soon as they are typed, so the price stored
    // never misses a term of its own rule.
    FrameDescription standby;
    standby.cod = 2;
    standby.serviceTitle = "Servizio di stazionamento";
    standby.placeTitle = "Luogo manifestazione";
    standby.freeTitle = "Fine servizio";
    // HoursStopped and MemberDiscount are absent from this list because the price of this service
    // depends on them: see priceOnLeave and priceOnSconto below.
    standby.hidden = {OperationalVehicle, Num118, TransportTo, Dae, Crossing, Hospital, OnSite, Loaded,
                      MedicalTeam, Patients, OtherVehicles, Waiting, TransportCode, Free, Back};
    standby.captions = {{Client, "Richiedente :"}, {RequestTime, "Ora inizio :"}, {Reason, "Manifestazione :"}};
    standby.hints = {{Reason, "Inserire il motivo generico della chiamata, per avere un elenco di possibili motivi usare "
                              "la freccia verso il basso sulla tastiera dopo aver selezionato il campo"}};
    standby.orari = departureAndEnd;
    standby.utilita = persons;
    standby.costEditable = true;
    standby.priceOnLeave = {HoursStopped, Km};
    standby.priceOnSconto = standby.priceAfterPersons = true;
    standby.newClient = standby.destinationPicker = standby.transportedBox = true;
    d.push_back(standby);

    // Also the starting point of codes 5 and 6, and through 5 of code 7: a field changed here
    // reaches them unless they set it again.
    FrameDescription transport;
    transport.cod = 3;
    transport.serviceTitle = "Servizio di trasporto";
    transport.placeTitle = "Trasporto da...";
    transport.destinationTitle = "Con destinazione...";
    transport.freeTitle = "Fine servizio";
    transport.hidden = plus(transportHidden, {CrewLeader, SecondEscort, HoursStopped});
    transport.disabled = {Outcome};
    transport.captions = requester;
    // Extends this frame's copy only; code 5 goes back to the plain requester captions and so
    // keeps the escort's usual caption.
    transport.captions.push_back({Escort, "Accompagnatore :"});
    transport.orari = departureAndEnd;
    transport.utilita = persons;
    transport.costEditable = true;
    transport.priceOnLeave = {Patients, Km, Escort};
    transport.priceAfterPersons = transport.priceOnBuild = true;
    transport.newClient = transport.templates = transport.placeKinds = transport.destinationPicker = true;
    d.push_back(transport);

    // Sets none of the price fields, so the defaults leave this frame without any trigger for
    // recomputing the price.
    FrameDescription doctor;
    doctor.cod = 4;
    doctor.serviceTitle = "Scheda 118";
    doctor.hidden = {Dae, MedicalTeam, Patients, Persons, Hospital, HoursStopped, MemberDiscount};
    doctor.disabled = {Escort, SecondEscort, Client};
    doctor.captions = {{Client, "Richiedente :"}, {Num118, "Numero missione :"},
                       {TransportCode, "Codice rientro :"}, {Msa, "Altro MSA"}, {Msb, "MSB"}};
    doctor.endTitle = "Stato mezzo";
    doctor.orari = allTimes;
    doctor.menu118 = {FrameAction::Summary118};
    doctor.utilita = vehicleLists;
    doctor.operationalVehicles = doctor.fillCrew = true;
    doctor.place = PlaceRule::DoctorCar;
    doctor.destinationPicker = doctor.outcomeRules = doctor.colourCodes = doctor.availability = true;
    doctor.standbyPoints = doctor.crossingHides = doctor.summary = doctor.sms = doctor.map = true;
    d.push_back(doctor);

    FrameDescription ambulance = transport;
    ambulance.cod = 5;
    // Replaces the copied list instead of adding to it, which brings back CrewLeader, SecondEscort
    // and HoursStopped. The hours can then serve as a price trigger, taking the place of the
    // escort.
    ambulance.hidden = transportHidden;
    ambulance.captions = requester;
    ambulance.priceOnLeave = {Patients, HoursStopped, Km};
    d.push_back(ambulance);
    FrameDescription flat = ambulance;
    flat.cod = 7;
    // Starts again from the shared list, so the result is the ambulance's hidden rows plus
    // Patients.
    flat.hidden = plus(transportHidden, {Patients});
    d.push_back(flat);

    FrameDescription disabled = transport;
    disabled.cod = 6;
    disabled.priceOnLeave = {Escort, Patients, Km};
    // Leaving the street edit alone does not rebuild the address; leaving the number does.
    disabled.placeTrigger = PlaceTrigger::Number;
    d.push_back(disabled);

    FrameDescription night;
    night.cod = 8;
    night.serviceTitle = "Scheda Guardia Medica";
    night.endTitle = "Stato mezzo";
    night.hidden = {CrewLeader, Escort, Num118, TransportTo, Dae, Crossing, Hospital, Loaded, MedicalTeam,
                    Patients, OtherVehicles, DestinationPanel, Back, HoursStopped, MemberDiscount, Persons};
    night.captions = {{Client, "Richiedente :"}, {Free, "Ora libero :"}, {End, "Alle ore :"}};
    // Carries no action for Loaded, AtDestination or Back, matching the rows and the destination
    // panel hidden above.
    night.orari = {FrameAction::Departure, FrameAction::OnSite, FrameAction::Free, FrameAction::End};
    night.utilita = vehicleLists;
    night.operationalVehicles = night.fillCrew = true;
    night.availability = night.sms = night.map = true;
    d.push_back(night);

    // Written out in full rather than copied from transport, so a change to code 3 has to be
    // repeated here if it is meant for both.
    FrameDescription special;
    special.cod = 9;
    special.serviceTitle = "Servizio di trasporto";
    special.placeTitle = "Trasporto da...";
    special.destinationTitle = "Con destinazione...";
    special.freeTitle = "Fine servizio";
    // With Departure, EndKey and Persons hidden, orari and utilita are left empty: this frame adds
    // no actions to those menus.
    special.hidden =
        plus(transportHidden, {CrewLeader, SecondEscort, Departure, Patients, HoursStopped, Persons, EndKey});
    special.disabled = {Outcome};
    special.captions = requester;
    special.captions.push_back({Escort, "Accompagnatore :"});
    special.hints = {{Reason, "(es: Trasporto Plasma / Trasporto Organi)"}};
    special.costEditable = true;
    special.priceOnBuild = true;
    special.priceOnLeave = {Km, Escort};
    // Typed addresses store nothing in this frame, whichever edit is left.
    special.placeTrigger = PlaceTrigger::Never;
    special.newClient = special.placeKinds = special.pickUpHospitalFirst = special.destinationPicker = true;
    special.sms = true;
    d.push_back(special);
    return d;
}

} // namespace quadrillo

