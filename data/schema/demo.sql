-- Quadrillo 5.0: demo register, for trying the program.
-- Run after database.sql in the same catalog, with the same format
-- (statements separated by empty lines, each ending with a semicolon).
-- Registries only: the service register, availabilities, crews and
-- attendance stay empty and the sheet counter stays at 0.
-- Names, plates, phone numbers and tax codes are invented.
-- ------------------------------------------------------------------------
-- Vehicle park
-- ------------------------------------------------------------------------
INSERT INTO park (id, cod_auto, tipo, modello, targa, immatric, telefono, dismessa, data_dismess) VALUES
  (1, 'A1', 'AMBULANZA', 'FURGONE TIPO A', 'FG418KT', '2017-03-14', '3401120001', 0, NULL),
  (2, 'A2', 'AMBULANZA', 'FURGONE TIPO A', 'GB205LM', '2020-06-29', '3401120002', 0, NULL),
  (3, 'A3', 'AMBULANZA', 'FURGONE TIPO B', 'EZ773PR', '2015-11-05', '3401120003', 0, NULL),
  (4, 'AM1', 'AUTOMEDICA', 'SUV 4X4', 'GK862SA', '2021-09-20', '3401120004', 0, NULL),
  (5, 'P1', 'PULMINO DISABILI', 'MINIBUS 9 POSTI', 'FT550CD', '2018-04-11', '3401120005', 0, NULL);

-- Standby points, with coordinates as written in map addresses.
INSERT INTO colonnine (id, colonnina, comune, latitudine, longitudine) VALUES
  (1, 'PIAZZA MERCATO', 'TRADATE', '45.7102', '8.9071'),
  (2, 'STAZIONE FS', 'SARONNO', '45.6253', '9.0335'),
  (3, 'CASELLO A8', 'GALLARATE', '45.6478', '8.8132'),
  (4, 'ZONA INDUSTRIALE', 'CASTELLANZA', '45.6093', '8.8970');

-- Hospitals: names begin with H. as destinations are written.
INSERT INTO ospedali (id, ospedale, paese, latitudine, longitudine) VALUES
  (1, 'H. CIVILE', 'VARESE (VA)', '45.8175', '8.8290'),
  (2, 'H. SANT''ANNA', 'GALLARATE (VA)', '45.6612', '8.7911'),
  (3, 'H. MAGGIORE', 'BUSTO ARSIZIO (VA)', '45.6130', '8.8468'),
  (4, 'H. SAN GIUSEPPE', 'SARONNO (VA)', '45.6281', '9.0402');

-- ------------------------------------------------------------------------
-- Personnel (all active), their clothing rows and phone numbers
-- ------------------------------------------------------------------------
INSERT INTO personale (id_volontario, id_qualifica, id_autista, id_studio, id_feriale, id_festivo, id_posizione, matricola, nominativo, dae, ecg, servizio, aspett, dimiss, serv_int, indisposto, nato_a, nato_il, residenza, abitazione, cf, ci, patente, professione, data_pres, data_acc, data_dim, foto, note, sesso, tipo_cert, data_cert, email, badge, sede) VALUES
  (1, 5, 4, 4, 2, 2, 1, 1, 'ROSSI MARIO', 'DAE-0412', 1, 1, 0, 0, 1, 0, 'VARESE', '1975-04-12', 'TRADATE', 'VIA MANZONI 14', 'RSSMRA75D12L682X', 'AX1234567', 'B 12345678', 'IMPIEGATO', '2004-09-01', '2005-01-15', NULL, NULL, NULL, 'M', '120', '2024-05-10', 'mario.rossi@example.it', 'B0001', 'SEDE CENTRALE'),
  (2, 4, 4, 3, 3, 3, 1, 2, 'BIANCHI LUCA', 'DAE-0533', 0, 1, 0, 0, 1, 0, 'SARONNO', '1988-11-03', 'TRADATE', 'VIA GARIBALDI 7', 'BNCLCU88S03I441Y', 'AX2345678', 'B 23456789', 'OPERAIO', '2012-03-01', '2012-06-20', NULL, NULL, NULL, 'M', '120', '2023-11-22', NULL, 'B0002', 'SEDE CENTRALE'),
  (3, 4, 1, 5, 4, 4, 1, 3, 'VERDI ANNA', '0', 0, 1, 0, 0, 1, 0, 'GALLARATE', '1992-02-27', 'VENEGONO SUPERIORE', 'VIA ROMA 22', 'VRDNNA92B67D869Z', 'AX3456789', NULL, 'INFERMIERA', '2015-10-01', '2016-02-01', NULL, NULL, NULL, 'F', '40', '2024-02-14', 'anna.verdi@example.it', 'B0003', 'SEDE CENTRALE'),
  (4, 5, 1, 4, 5, 5, 1, 4, 'COLOMBO GIULIA', 'DAE-0611', 1, 1, 0, 0, 1, 0, 'TRADATE', '1983-07-08', 'TRADATE', 'VIA XXV APRILE 3', 'CLMGLI83L48L319K', 'AX4567890', 'B 34567890', 'INSEGNANTE', '2008-05-01', '2008-09-10', NULL, NULL, NULL, 'F', '120', '2024-09-03', NULL, 'B0004', 'SEDE CENTRALE'),
  (5, 3, 1, 3, 6, 6, 1, 5, 'FERRARI MARCO', NULL, 0, 1, 0, 0, 0, 0, 'BUSTO ARSIZIO', '2003-01-19', 'LOCATE VARESINO', 'VIA DANTE 41', 'FRRMRC03A19B300J', 'AX5678901', NULL, 'STUDENTE', '2023-01-10', '2023-04-01', NULL, NULL, NULL, 'M', '0', NULL, NULL, 'B0005', 'SEDE CENTRALE'),
  (6, 4, 3, 4, 7, 7, 1, 6, 'RUSSO FRANCESCA', '0', 0, 1, 0, 0, 1, 0, 'VARESE', '1979-12-01', 'CASTIGLIONE OLONA', 'VIA VERDI 9', 'RSSFNC79T41L682P', 'AX6789012', 'B 45678901', 'COMMERCIANTE', '2010-02-01', '2010-05-15', NULL, NULL, NULL, 'F', '40', '2023-06-30', NULL, 'B0006', 'SEDE CENTRALE'),
  (7, 2, 1, 2, 8, 8, 3, 7, 'ESPOSITO ANDREA', NULL, 0, 1, 0, 0, 0, 0, 'NAPOLI', '2004-06-15', 'TRADATE', 'VIA MAZZINI 18', 'SPSNDR04H15F839T', 'AX7890123', NULL, 'SERVIZIO CIVILE', '2024-03-01', '2024-03-01', NULL, NULL, NULL, 'M', 'n/a', NULL, NULL, 'B0007', 'SEDE CENTRALE'),
  (8, 5, 4, 5, 2, 3, 2, 8, 'RICCI PAOLO', 'DAE-0298', 1, 1, 0, 0, 1, 0, 'COMO', '1970-09-23', 'TRADATE', 'VIA CAVOUR 2', 'RCCPLA70P23C933S', 'AX8901234', 'C 56789012', 'SOCCORRITORE', '2001-01-01', '2001-01-01', NULL, NULL, NULL, 'M', '120', '2024-01-18', 'paolo.ricci@example.it', 'B0008', 'SEDE CENTRALE'),
  (9, 4, 2, 4, 3, 4, 2, 9, 'MARINO ELENA', NULL, 0, 1, 0, 0, 1, 0, 'MILANO', '1986-03-30', 'ABBIATEGRASSO', 'VIA PASCOLI 5', 'MRNLNE86C70F205R', 'AX9012345', 'B 67890123', 'AUTISTA', '2019-07-01', '2019-07-01', NULL, NULL, NULL, 'F', '40', '2023-10-05', NULL, 'B0009', 'SEDE CENTRALE'),
  (10, 3, 1, 3, 4, 5, 1, 10, 'GALLI STEFANO', NULL, 0, 1, 0, 0, 0, 0, 'TRADATE', '1999-10-10', 'TRADATE', 'VIA MATTEOTTI 30', 'GLLSFN99R10L319M', 'AY0123456', 'B 78901234', 'ELETTRICISTA', '2022-09-15', '2023-01-20', NULL, NULL, NULL, 'M', '0', NULL, NULL, 'B0010', 'SEDE CENTRALE');

INSERT INTO vestiario (id_vestiario, id_volontario, scarpe, maglia, divisa_giacca, divisa_pantaloni, giaccone, felpa, pile, cintura, cappello, chiavi_sede, chiavi_caffe, sicurezza_626) VALUES
  (1, 1, '43', 'L', '50', '50', 'L', 'L', 'L', '95', 'M', 1, 1, 1),
  (2, 2, '44', 'XL', '52', '52', 'XL', 'XL', 'XL', '100', 'L', 1, 0, 1),
  (3, 3, '38', 'S', '42', '42', 'S', 'S', 'S', '80', 'S', 0, 0, 1),
  (4, 4, '39', 'M', '44', '44', 'M', 'M', 'M', '85', 'M', 1, 1, 1),
  (5, 5, '42', 'M', '48', '48', 'M', 'M', 'M', '90', 'M', 0, 0, 0),
  (6, 6, '37', 'S', '42', '42', 'S', 'M', 'S', '80', 'S', 1, 0, 1),
  (7, 7, '42', 'L', '50', '48', 'L', 'L', 'L', '90', 'M', 0, 0, 0),
  (8, 8, '45', 'XL', '54', '54', 'XL', 'XL', 'XL', '105', 'L', 1, 1, 1),
  (9, 9, '38', 'M', '44', '44', 'M', 'M', 'M', '85', 'S', 1, 0, 1),
  (10, 10, '43', 'L', '50', '50', 'L', 'L', 'L', '95', 'M', 0, 0, 1);

-- SMS recipient lists take the CELL descriptions that are not BREVE.
INSERT INTO rubrica (id_rubrica, id_volontario, descrizione, numero) VALUES
  (1, 1, 'CELLULARE', '3331110001'),
  (2, 1, 'CELL. BREVE', '6001'),
  (3, 2, 'CELLULARE', '3331110002'),
  (4, 3, 'CELLULARE', '3331110003'),
  (5, 3, 'CASA', '0331840003'),
  (6, 4, 'CELLULARE', '3331110004'),
  (7, 8, 'CELLULARE', '3331110008'),
  (8, 8, 'CELL. BREVE', '6008'),
  (9, 9, 'CELLULARE LAVORO', '3331110009');

INSERT INTO vaccinazioni (id_vaccinazioni, id_volontario, tipo, data_effettuata, data_scadenza) VALUES
  (1, 1, 'EPATITE B', '2019-03-10', '2029-03-10'),
  (2, 3, 'ANTITETANICA', '2021-05-04', '2031-05-04');

INSERT INTO corsi (id_corso, id_volontario, data, tipologia, luogo, ente, attestato) VALUES
  (1, 1, '2024-05-10', 'RETRAINING BLSD', 'TRADATE', 'CENTRALE 118', NULL),
  (2, 8, '2023-03-18', 'ISTRUTTORE TRASPORTO INFERMI', 'VARESE', 'COMITATO REGIONALE', NULL);

-- ------------------------------------------------------------------------
-- Clients. The four 118 agreements are the names a 118 mission takes from
-- the agreement of its vehicle: H24 and H16 give 118 H24 and 118 H16,
-- AGG gives 118 AGGIUNTIVA, EST (and anything else) gives 118 GETTONE.
-- Only 118 GETTONE is priced per mission.
-- ------------------------------------------------------------------------
INSERT INTO cliente (cod, ragsoc, nominativo_1, nominativo_2, indirizzo, comune, cap, provincia, telefono, part_iva, cf, fax) VALUES
  (1, '118 H24', 'CENTRALE OPERATIVA 118', NULL, 'VIA OSPEDALE 1', 'VARESE', '21100', 'VA', '0332100118', '01000000118', NULL, '0332100119'),
  (2, '118 H16', 'CENTRALE OPERATIVA 118', NULL, 'VIA OSPEDALE 1', 'VARESE', '21100', 'VA', '0332100118', '01000000118', NULL, '0332100119'),
  (3, '118 AGGIUNTIVA', 'CENTRALE OPERATIVA 118', NULL, 'VIA OSPEDALE 1', 'VARESE', '21100', 'VA', '0332100118', '01000000118', NULL, '0332100119'),
  (4, '118 GETTONE', 'CENTRALE OPERATIVA 118', NULL, 'VIA OSPEDALE 1', 'VARESE', '21100', 'VA', '0332100118', '01000000118', NULL, '0332100119'),
  (5, 'COMUNE DI TRADATE', 'UFFICIO SERVIZI SOCIALI', NULL, 'PIAZZA MAZZINI 6', 'TRADATE', '21049', 'VA', '0331826811', '01000000005', '01000000005', '0331842580'),
  (6, 'RSA VILLA SERENA', 'DIREZIONE SANITARIA', 'UFFICIO ACCETTAZIONE', 'VIA DEI MILLE 12', 'TRADATE', '21049', 'VA', '0331810250', '01000000006', NULL, '0331810251'),
  (7, 'GRUPPO SPORTIVO TRADATESE', 'SEGRETERIA', NULL, 'VIA DELLO SPORT 1', 'TRADATE', '21049', 'VA', '0331841122', '01000000007', NULL, NULL),
  (8, 'BRAMBILLA GIUSEPPE', NULL, NULL, 'VIA GARIBALDI 40', 'TRADATE', '21049', 'VA', '0331844433', 'BRMGPP45A01L319Q', 'BRMGPP45A01L319Q', NULL),
  (9, 'CONTI MARIA', NULL, NULL, 'VIA ROMA 3', 'LOCATE VARESINO', '22070', 'CO', '0331832210', 'CNTMRA52M41D621H', 'CNTMRA52M41D621H', NULL);

-- Price list, one row for each priced service code: 1 (118, paid only by
-- 118 GETTONE), 2 standby, 3 transport, 5 and 7 ambulance transports,
-- 6 disabled persons, 9 special transport. Codes 4 and 8 are not priced.
INSERT INTO costo (id, cod, costo_fisso, costo_km, secondo_trasportato, fermo_macchina, accompagnatore, sconto_soci) VALUES
  (1, 1, 60, 0.9, 15, 0, 0, 0),
  (2, 2, 50, 0, 0, 35, 0, 20),
  (3, 3, 15, 0.45, 5, 0, 10, 10),
  (4, 5, 45, 0.9, 15, 20, 0, 10),
  (5, 6, 12, 0.4, 5, 0, 8, 10),
  (6, 7, 40, 0, 10, 20, 0, 10),
  (7, 9, 30, 0.7, 0, 0, 10, 0);

-- Templates of recurring transports, outward and return.
INSERT INTO modelli (id, identificativo, nominativo, indirizzo, cap, paese, motivo, luogo, luogo_citta, destinaz, destinaz_citta, km, costo, viaggio, richiedente, ora_serv, ora_fine, datan) VALUES
  (1, 'DIALISI BRAMBILLA', 'BRAMBILLA GIUSEPPE', 'VIA GARIBALDI 40', 21049, 'TRADATE', 'DIALISI', 'VIA GARIBALDI N. 40', 'TRADATE (VA)', 'H. CIVILE', 'VARESE (VA)', 32, 0, 'ANDATA', 'BRAMBILLA GIUSEPPE', '07.00', '08.15', '1945-01-01'),
  (2, 'DIALISI BRAMBILLA', 'BRAMBILLA GIUSEPPE', 'VIA GARIBALDI 40', 21049, 'TRADATE', 'DIALISI', 'H. CIVILE', 'VARESE (VA)', 'VIA GARIBALDI N. 40', 'TRADATE (VA)', 32, 0, 'RITORNO', 'BRAMBILLA GIUSEPPE', '11.30', '12.45', '1945-01-01'),
  (3, 'VISITA RSA', NULL, NULL, NULL, NULL, 'VISITA SPECIALISTICA', 'VIA DEI MILLE N. 12', 'TRADATE (VA)', 'H. MAGGIORE', 'BUSTO ARSIZIO (VA)', 24, 45, 'ANDATA', 'RSA VILLA SERENA', '09.00', '12.00', NULL);

-- ------------------------------------------------------------------------
-- Street register
-- ------------------------------------------------------------------------
INSERT INTO ortelio (id, provincia, citta, CAP, via, tavola, cord, ortelio, note) VALUES
  (1, 'VARESE', 'TRADATE', '21049', 'VIA MANZONI', '12', 'B4', '12-B4', NULL),
  (2, 'VARESE', 'TRADATE', '21049', 'VIA GARIBALDI', '12', 'C3', '12-C3', 'ZTL IN CENTRO: ACCESSO DA PIAZZA MAZZINI'),
  (3, 'VARESE', 'TRADATE', '21049', 'VIA DEI MILLE', '13', 'A1', '13-A1', NULL),
  (4, 'VARESE', 'TRADATE', '21049', 'PIAZZA MAZZINI', '12', 'C2', '12-C2', NULL),
  (5, 'VARESE', 'VENEGONO SUPERIORE', '21040', 'VIA ROMA', '9', 'D2', '9-D2', NULL),
  (6, 'VARESE', 'CASTIGLIONE OLONA', '21043', 'VIA VERDI', '8', 'B1', '8-B1', 'STRADA STRETTA, NO MEZZI PESANTI'),
  (7, 'COMO', 'LOCATE VARESINO', '22070', 'VIA DANTE', '14', 'A4', '14-A4', NULL),
  (8, 'COMO', 'LOCATE VARESINO', '22070', 'VIA ROMA', '14', 'B4', '14-B4', NULL),
  (9, 'VARESE', 'TRADATE', '21049', 'VIA VITTORIO VENETO', '12', 'D3', '12-D3', NULL),
  (10, 'VARESE', 'TRADATE', '21049', 'CORSO BERNACCHI', '12', 'B2', '12-B2', 'SENSO UNICO VERSO NORD DOPO LE 19'),
  (11, 'VARESE', 'TRADATE', '21049', 'VIA MONTE GRAPPA', '13', 'B2', '13-B2', NULL),
  (12, 'VARESE', 'TRADATE', '21049', 'VIALE MARCONI', '12', 'A3', '12-A3', 'OSPEDALE: INGRESSO PRONTO SOCCORSO DA VIA ZANABONI'),
  (13, 'VARESE', 'TRADATE', '21049', 'VIA ZANABONI', '12', 'A2', '12-A2', NULL),
  (14, 'VARESE', 'TRADATE', '21049', 'VIA DELL''ABBAZIA', '11', 'C4', '11-C4', NULL),
  (15, 'VARESE', 'TRADATE', '21049', 'VIA SANT''ANNA', '13', 'C1', '13-C1', NULL),
  (16, 'VARESE', 'TRADATE', '21049', 'VIA CARDUCCI', '12', 'D1', '12-D1', NULL),
  (17, 'VARESE', 'TRADATE', '21049', 'VIA GORIZIA', '13', 'A3', '13-A3', NULL),
  (18, 'VARESE', 'TRADATE', '21049', 'VIA PIAVE', '12', 'E4', '12-E4', 'FRAZIONE ABBIATE GUAZZONE'),
  (19, 'VARESE', 'VENEGONO SUPERIORE', '21040', 'VIA MAZZINI', '9', 'C2', '9-C2', NULL),
  (20, 'VARESE', 'VENEGONO SUPERIORE', '21040', 'PIAZZA SAN GIORGIO', '9', 'C3', '9-C3', NULL),
  (21, 'VARESE', 'VENEGONO INFERIORE', '21040', 'VIA MATTEOTTI', '9', 'A1', '9-A1', NULL),
  (22, 'VARESE', 'VENEGONO INFERIORE', '21040', 'VIA ROMA', '9', 'A2', '9-A2', NULL),
  (23, 'VARESE', 'CASTIGLIONE OLONA', '21043', 'VIA CESARE BATTISTI', '8', 'A2', '8-A2', NULL),
  (24, 'VARESE', 'CASTIGLIONE OLONA', '21043', 'PIAZZA GARIBALDI', '8', 'B2', '8-B2', 'CENTRO STORICO: ZTL, ACCESSO SOLO IN EMERGENZA'),
  (25, 'VARESE', 'GORNATE OLONA', '21040', 'VIA PER CASTELSEPRIO', '10', 'D4', '10-D4', NULL),
  (26, 'VARESE', 'LONATE CEPPINO', '21050', 'VIA CAVOUR', '11', 'A2', '11-A2', NULL),
  (27, 'VARESE', 'LONATE CEPPINO', '21050', 'VIA ROMA', '11', 'A3', '11-A3', NULL),
  (28, 'VARESE', 'CAIRATE', '21050', 'VIA IV NOVEMBRE', '10', 'B1', '10-B1', NULL),
  (29, 'COMO', 'LOCATE VARESINO', '22070', 'VIA PER TRADATE', '14', 'A3', '14-A3', NULL),
  (30, 'COMO', 'CARBONATE', '22070', 'VIA GIOVANNI XXIII', '14', 'D2', '14-D2', NULL);

-- ------------------------------------------------------------------------
-- Members, renewed for the current year, and a relative
-- ------------------------------------------------------------------------
INSERT INTO soci (id_socio, tessera, nominativo, indirizzo, cap, citta, prov, luogo_di_nascita, data_di_nascita, cf, data_tesseramento, trattamento_dati, telefono, professione, zona, email) VALUES
  (1, 1, 'BRAMBILLA GIUSEPPE', 'VIA GARIBALDI 40', 21049, 'TRADATE', 'VA', 'TRADATE', '1945-01-01', 'BRMGPP45A01L319Q', '2010-02-15', 1, '0331844433', 'PENSIONATO', 1, NULL),
  (2, 2, 'CONTI MARIA', 'VIA ROMA 3', 22070, 'LOCATE VARESINO', 'CO', 'DESIO', '1952-08-01', 'CNTMRA52M41D621H', '2015-03-01', 1, '0331832210', 'CASALINGA', 2, NULL);

INSERT INTO soci_rinnovi (id_socio, id_rinnovo, anno, quota, data_rinnovo) VALUES
  (1, 1, YEAR(CURDATE()), 25, CURDATE()),
  (2, 2, YEAR(CURDATE()), 25, CURDATE());

INSERT INTO soci_familiari (id_familiari, id_socio, familiare) VALUES
  (1, 1, 'BRAMBILLA ROSA');
