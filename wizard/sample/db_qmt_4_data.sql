-- A small version-4 register to try the conversion with: accented names,
-- empty values, every personnel code, and a few rows the version-5 tables
-- refuse (a person without sex, a member without address).
SET NAMES utf8mb4;

INSERT INTO sq_feriale (id, squadra) VALUES
  (1, 'NESSUNA'), (2, 'SQUADRA 1 LUNEDÌ'), (3, 'SQUADRA 2 MARTEDÌ'), (4, 'SQUADRA 3 MERCOLEDÌ');

INSERT INTO sq_festivi (id, squadra) VALUES
  (1, 'NESSUNA'), (2, 'FESTIVI 1'), (3, 'FESTIVI 2');

INSERT INTO gestvol (id, tessera, cognome, sesso, id_posizione, dae, servizio, aspett, dimiss, serv_int, indisposto,
  nato_a, nato_il, residenza, abitazione, cf, ci, patente, profession, data_acc, data_dim, data_pres, note, foto,
  grado, studio, sq_fer, sq_fes) VALUES
  (1, 101, 'ROSSI MARIO', 'M', 1, 'SI', 1, 0, 0, 0, 0, 'FORLÌ', '1970-03-05', 'VIA GARIBALDI 3', 'VIA GARIBALDI 3',
   'RSSMRA70C05D704X', 'AB123456', 'U1234567', 'IMPIEGATO', '2001-01-10', NULL, '2001-01-01', 'Capo squadra del martedì', NULL,
   'ML', 'LAUREA', 'S3', 'R0'),
  (2, 102, 'NICCOLÒ BERTÈ', 'M', 1, NULL, 1, 0, 0, 1, 0, 'CESENA', '1985-11-21', 'VIA ZAMBONI 12', NULL,
   NULL, NULL, 'U7654321', 'AUTISTA', '2005-06-01', NULL, '2005-05-20', NULL, NULL,
   'AT', 'DILPOMA DI LAUREA', 'S7', 'R7'),
  (3, 0, 'ZOÈ ÇELIK', 'F', 1, NULL, 0, 1, 0, NULL, NULL, NULL, NULL, NULL, NULL,
   NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
   'am', 'Dilpoma di laurea', 's1', 'R8'),
  (4, NULL, 'GIULIA D''ARCO', 'F', 2, NULL, 1, 0, 0, 0, 0, 'FAENZA', '1990-07-14', 'VIA ROMA 5', NULL,
   NULL, NULL, NULL, 'INFERMIERA', '2015-03-01', NULL, '2015-02-01', NULL, NULL,
   'AM', 'ELEMENTARI', 'S0', 'R1'),
  (5, 105, 'FABBRI LUCA', 'M', 1, NULL, 1, 0, 0, 0, 0, NULL, NULL, NULL, NULL,
   NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
   'TT', 'MEDIE INFERIORI', 'S1', 'R2'),
  (6, 106, 'SENZA SESSO', NULL, 1, NULL, 0, 0, 0, 0, 0, NULL, NULL, NULL, NULL,
   NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
   'CN', 'DIPLOMA', 'S1', 'R1'),
  (7, 107, 'BIANCHI ANNA', 'F', 1, NULL, 1, 0, 0, 0, 0, NULL, NULL, NULL, NULL,
   NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
   'CN', 'DIPLOMA', NULL, NULL),
  (8, 108, 'VERDI PAOLO', 'M', 1, NULL, 1, 0, 1, 0, 0, NULL, NULL, NULL, NULL,
   NULL, NULL, NULL, NULL, NULL, '2019-12-31', NULL, NULL, NULL,
   'CS', 'NESSUNO', 'S2', 'R3'),
  (9, 109, 'NERI CARLO', 'M', 1, NULL, 1, 0, 0, 0, 0, NULL, NULL, NULL, NULL,
   NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
   'AL', NULL, 'S4', 'R2');

INSERT INTO ortelio (id, citta, via, tavola, cord, ortelio, note) VALUES
  (1, 'FORLÌ', 'VIA DELL''ARCO', '12', 'B4', '123', 'Accesso da piazzale Solieri'),
  (2, 'FORLÌ', 'CORSO DELLA REPUBBLICA', '12', 'C4', '124', NULL),
  (3, 'CESENA', 'PIAZZA DEL POPOLO', '31', 'A1', '455', NULL),
  (4, 'BERTINORO', NULL, NULL, NULL, NULL, NULL);

INSERT INTO ospedali (id, ospedale, paese, latitudine, longitudine) VALUES
  (1, 'OSPEDALE MORGAGNI', 'FORLÌ', '44.2040', '12.0610'),
  (2, 'OSPEDALE BUFALINI', 'CESENA', '44.1390', '12.2350'),
  (5, 'SANTA MARIA DELLE CROCI', 'RAVENNA', NULL, NULL);

INSERT INTO colonnine (id, colonnina, comune, latitudine, longitudine) VALUES
  (1, 'COLONNINA NORD', 'FORLÌ', '44.2300', '12.0400'),
  (3, 'PONTE DEI MULINI', 'BERTINORO', '44.1480', '12.1340');

INSERT INTO modelli (id, identificativo, nominativo, indirizzo, cap, paese, motivo, luogo, luogo_citta, destinaz,
  destinaz_citta, km, costo, viaggio, richiedente, ora_serv, ora_fine, datan) VALUES
  (1, 'DIALISI LUNEDÌ', 'MARÌA LÀZZARI', 'VIA ROMA 1', 47121, 'FORLÌ', 'DIALISI', 'VIA ROMA 1', 'FORLÌ',
   'OSPEDALE MORGAGNI', 'FORLÌ', 8, 25.5, 'A/R', 'AUSL ROMAGNA', '07.30', '12.00', '1950-05-01'),
  (2, 'VISITA', 'PIERO GUIDI', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);

INSERT INTO soci (id_socio, tessera, nominativo, indirizzo, cap, citta, prov, luogo_di_nascita, data_di_nascita, cf,
  data_tesseramento, trattamento_dati, telefono, professione, zona) VALUES
  (3, 501, 'LÀZZARI MARÌA', 'VIA ROMA 1', 47121, 'FORLÌ', 'FC', 'FAENZA', '1950-05-01', 'LZZMRA50E41D458K',
   '2020-01-10', 1, '0543123456', 'PENSIONATA', 1),
  (7, 502, 'GUIDI PIERO', 'VIA MAZZINI 2', 47121, 'FORLÌ', 'FC', 'FORLÌ', '1948-02-02', NULL,
   NULL, NULL, '0543999999', NULL, NULL),
  (9, 503, 'SENZA INDIRIZZO', NULL, 47121, 'FORLÌ', 'FC', 'FORLÌ', '1960-01-01', NULL,
   NULL, NULL, '0543000000', NULL, NULL);

INSERT INTO soci_rinnovi (id_socio, id_rinnovo, anno, quota, data_rinnovo) VALUES
  (3, 1, 2023, 25, '2023-01-15'), (3, 2, 2024, 25, '2024-01-20'), (7, 4, 2024, 30, '2024-02-01');

INSERT INTO soci_familiari (id_familiari, id_socio, familiare) VALUES
  (1, 3, 'LÀZZARI GIÒ'), (2, 7, 'GUIDI ANNA');

INSERT INTO park (id, cod_auto, tipo, modello, targa, immatric, telefono, dismessa, data_dismess) VALUES
  (1, 'A1', 'AMBULANZA', 'DUCATO', 'AB123CD', '2015-04-01', '3331112222', 0, NULL),
  (2, 'A2', 'AMBULANZA', 'TRANSIT', 'CD456EF', '2018-09-15', '3331113333', 0, NULL),
  (4, 'AM1', 'AUTOMEDICA', 'SUBARU', 'EF789GH', '2019-01-10', '3331114444', 0, NULL),
  (5, 'P1', 'PULMINO', 'DOBLÒ', 'GH012IL', '2009-03-03', NULL, 1, '2020-01-01');

INSERT INTO cliente (cod, ragsoc, indirizzo, telefono, part_iva, fax) VALUES
  (1, 'CENTRALE 118 FORLÌ', 'VIA CARLO FORLANINI 34', '0543731111', NULL, NULL),
  (2, 'AUSL ROMAGNA', 'VIA DE GASPERI 8', '0544285111', '02483810392', '0544285112'),
  (5, 'PRIVATO', NULL, NULL, NULL, NULL);

INSERT INTO servizi (id_servizio, num, tipo, cliente, oper118, num118, bolla, stato, luogo, luogo_citta, motivo,
  destinaz, destinaz_citta, cs, autista, milite, milite2, centralino, ora_posto, ora_caric, ora_dest, ora_lib, km,
  mezzo, trasp_a, trasp_r, data_serv, ora_serv, ora_part, cod_stato, cod_serv, ora_rientro, ora_fine, note, deleted,
  costo, num_fatt, data_fatt, pagato, riferimenti, bolla2, dae, msa, msaonb, eli, vvf, poliz, vnote, msb,
  luogo_partenza, ultima_modifica) VALUES
  (10, 1001, '118', 'CENTRALE 118 FORLÌ', 'OP3', 'M1234', 'B1', 'REGOLARE', 'VIA DELL''ARCO 4', 'FORLÌ', 'MALORE',
   'OSPEDALE MORGAGNI', 'FORLÌ', 'ROSSI MARIO', 'NICCOLÒ BERTÈ', 'BIANCHI ANNA', NULL, 'VERDI PAOLO', '10.12', '10.25',
   '10.40', '10.55', 12, 'A1', 'GIALLO', 'VERDE', '2024-03-01', '10.05', '10.07', 1, 1, '11.10', '11.15',
   'Paziente collaborante, però agitato', 0, NULL, 77, '2024-04-01', 0, NULL, 'B2', 'True', 'False', 'False', 'False',
   'False', 'False', 'False', 'True', 'SEDE', '2024-03-01 11:20:00'),
  (11, 1002, 'TRASPORTO', 'AUSL ROMAGNA', NULL, NULL, NULL, 'REGOLARE', 'VIA ROMA 1', 'FORLÌ', 'DIALISI',
   'OSPEDALE BUFALINI', 'CESENA', NULL, 'FABBRI LUCA', NULL, NULL, 'VERDI PAOLO', NULL, NULL, NULL, NULL, 40,
   'A2', NULL, NULL, '2024-03-02', '07.30', '07.35', 1, 3, NULL, '12.00',
   NULL, 0, 52.3, NULL, NULL, 1, 'PRENOTAZIONE 22', NULL, 'False', 'False', 'False', 'False',
   'False', 'False', 'False', 'False', NULL, NULL),
  (12, 1005, 'AUTOMEDICA', 'CENTRALE 118 FORLÌ', 'OP1', 'M2000', NULL, 'TRASPORTO CON MEDICO', 'PIAZZA DEL POPOLO', 'CESENA', 'TRAUMA',
   NULL, NULL, NULL, 'NICCOLÒ BERTÈ', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
   'AM1', 'ROSSO', NULL, '2024-03-03', '22.10', '22.11', 2, 4, NULL, NULL,
   NULL, 0, NULL, NULL, NULL, NULL, NULL, NULL, 'False', 'True', 'False', 'False',
   'False', 'False', 'False', 'False', NULL, NULL),
  (13, 1005, '118', 'CENTRALE 118 FORLÌ', 'OP1', 'M2001', NULL, 'NON TRASPORTATO', 'VIA ZAMBONI 12', 'CESENA', 'CADUTA',
   NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
   'A1', 'VERDE', NULL, '2024-03-03', '22.30', NULL, 0, 1, NULL, NULL,
   NULL, 0, NULL, NULL, NULL, NULL, NULL, NULL, 'False', 'False', 'False', 'False',
   'False', 'False', 'False', 'False', NULL, NULL);

INSERT INTO trasport (id, num, nominativo, indirizzo, cap, paese, datan, socio) VALUES
  (1, 1001, 'ANTONIO GÀLLI', 'VIA DELL''ARCO 4', 47121, 'FORLÌ', '1940-01-01', 0),
  (2, 1002, 'LÀZZARI MARÌA', 'VIA ROMA 1', 47121, 'FORLÌ', '1950-05-01', 1),
  (3, 1005, 'CARLA FÈ', 'PIAZZA DEL POPOLO', NULL, 'CESENA', NULL, 0),
  (4, 1005, 'ELIO FÈ', 'PIAZZA DEL POPOLO', NULL, 'CESENA', NULL, 0),
  (6, 9999, 'SENZA SERVIZIO', '', NULL, '', NULL, 0);

INSERT INTO sequence (id) VALUES (1005);
