-- A version-4 register as the conversion reads it: the tables and columns
-- the conversion relies on, in the version-4 column order. Stored in latin1,
-- as the old register was. Statements are separated by empty lines; the
-- loader puts CREATE DATABASE and USE in front.
CREATE TABLE sq_feriale (
  id INT NOT NULL AUTO_INCREMENT,
  squadra VARCHAR(20) NOT NULL,
  PRIMARY KEY (id)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

CREATE TABLE sq_festivi (
  id INT NOT NULL AUTO_INCREMENT,
  squadra VARCHAR(20) NOT NULL,
  PRIMARY KEY (id)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

CREATE TABLE gestvol (
  id INT NOT NULL AUTO_INCREMENT,
  tessera INT NULL,
  cognome VARCHAR(50) NULL,
  sesso VARCHAR(1) NULL,
  id_posizione INT NULL,
  dae VARCHAR(20) NULL,
  servizio INT NOT NULL DEFAULT 0,
  aspett INT NOT NULL DEFAULT 0,
  dimiss INT NOT NULL DEFAULT 0,
  serv_int INT NULL,
  indisposto INT NULL,
  nato_a VARCHAR(50) NULL,
  nato_il DATE NULL,
  residenza VARCHAR(50) NULL,
  abitazione VARCHAR(50) NULL,
  cf VARCHAR(20) NULL,
  ci VARCHAR(20) NULL,
  patente VARCHAR(25) NULL,
  profession VARCHAR(20) NULL,
  data_acc DATE NULL,
  data_dim DATE NULL,
  data_pres DATE NULL,
  note TEXT NULL,
  foto MEDIUMBLOB NULL,
  grado VARCHAR(2) NULL,
  studio VARCHAR(30) NULL,
  sq_fer VARCHAR(2) NULL,
  sq_fes VARCHAR(2) NULL,
  PRIMARY KEY (id)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

CREATE TABLE ortelio (
  id INT NOT NULL AUTO_INCREMENT,
  citta VARCHAR(55) NULL,
  via VARCHAR(50) NULL,
  tavola VARCHAR(3) NULL,
  cord VARCHAR(8) NULL,
  ortelio VARCHAR(10) NULL,
  note TEXT NULL,
  PRIMARY KEY (id)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

CREATE TABLE ospedali (
  id INT NOT NULL AUTO_INCREMENT,
  ospedale VARCHAR(30) NULL,
  paese VARCHAR(30) NULL,
  latitudine VARCHAR(10) NULL,
  longitudine VARCHAR(10) NULL,
  PRIMARY KEY (id)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

CREATE TABLE colonnine (
  id INT NOT NULL AUTO_INCREMENT,
  colonnina VARCHAR(20) NULL,
  comune VARCHAR(20) NULL,
  latitudine VARCHAR(10) NULL,
  longitudine VARCHAR(10) NULL,
  PRIMARY KEY (id)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

CREATE TABLE modelli (
  id INT NOT NULL AUTO_INCREMENT,
  identificativo VARCHAR(18) NULL,
  nominativo VARCHAR(40) NULL,
  indirizzo VARCHAR(40) NULL,
  cap INT NULL,
  paese VARCHAR(20) NULL,
  motivo VARCHAR(30) NULL,
  luogo VARCHAR(40) NULL,
  luogo_citta VARCHAR(30) NULL,
  destinaz VARCHAR(40) NULL,
  destinaz_citta VARCHAR(30) NULL,
  km INT NULL,
  costo DOUBLE NULL,
  viaggio VARCHAR(7) NULL,
  richiedente VARCHAR(40) NULL,
  ora_serv VARCHAR(8) NULL,
  ora_fine VARCHAR(8) NULL,
  datan DATE NULL,
  PRIMARY KEY (id)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

CREATE TABLE soci (
  id_socio INT NOT NULL AUTO_INCREMENT,
  tessera INT NULL,
  nominativo VARCHAR(40) NULL,
  indirizzo VARCHAR(50) NULL,
  cap INT NULL,
  citta VARCHAR(40) NULL,
  prov VARCHAR(2) NULL,
  luogo_di_nascita VARCHAR(40) NULL,
  data_di_nascita DATE NULL,
  cf VARCHAR(20) NULL,
  data_tesseramento DATE NULL,
  trattamento_dati SMALLINT NULL,
  telefono VARCHAR(20) NULL,
  professione VARCHAR(40) NULL,
  zona INT NULL,
  PRIMARY KEY (id_socio)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

CREATE TABLE soci_rinnovi (
  id_socio INT NULL,
  id_rinnovo INT NOT NULL AUTO_INCREMENT,
  anno INT NULL,
  quota DOUBLE NULL,
  data_rinnovo DATE NULL,
  PRIMARY KEY (id_rinnovo)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

CREATE TABLE soci_familiari (
  id_familiari INT NOT NULL AUTO_INCREMENT,
  id_socio INT NULL,
  familiare VARCHAR(50) NOT NULL,
  PRIMARY KEY (id_familiari)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

CREATE TABLE park (
  id INT NOT NULL AUTO_INCREMENT,
  cod_auto VARCHAR(5) NULL,
  tipo VARCHAR(20) NULL,
  modello VARCHAR(20) NULL,
  targa VARCHAR(10) NULL,
  immatric DATE NULL,
  telefono VARCHAR(20) NULL,
  dismessa INT NULL,
  data_dismess DATE NULL,
  PRIMARY KEY (id)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

CREATE TABLE cliente (
  cod INT NOT NULL AUTO_INCREMENT,
  ragsoc VARCHAR(40) NULL,
  indirizzo VARCHAR(50) NULL,
  telefono VARCHAR(15) NULL,
  part_iva VARCHAR(20) NULL,
  fax VARCHAR(15) NULL,
  PRIMARY KEY (cod)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

-- The services: after the id the version-5 columns in their order, with the
-- dispatch notes bolla and bolla2, the invoice number num_fatt with its date
-- and a last column of the old program, which the conversion drops.
CREATE TABLE servizi (
  id_servizio INT NOT NULL AUTO_INCREMENT,
  num INT NOT NULL,
  tipo VARCHAR(30) NOT NULL,
  cliente VARCHAR(40) NULL,
  oper118 VARCHAR(20) NULL,
  num118 VARCHAR(10) NULL,
  bolla VARCHAR(5) NULL,
  stato VARCHAR(25) NULL,
  luogo VARCHAR(50) NULL,
  luogo_citta VARCHAR(50) NULL,
  motivo VARCHAR(50) NULL,
  destinaz VARCHAR(50) NULL,
  destinaz_citta VARCHAR(50) NULL,
  cs VARCHAR(50) NULL,
  autista VARCHAR(50) NULL,
  milite VARCHAR(50) NULL,
  milite2 VARCHAR(50) NULL,
  centralino VARCHAR(50) NULL,
  ora_posto VARCHAR(8) NULL,
  ora_caric VARCHAR(8) NULL,
  ora_dest VARCHAR(8) NULL,
  ora_lib VARCHAR(8) NULL,
  km INT NULL,
  mezzo VARCHAR(5) NULL,
  trasp_a VARCHAR(10) NULL,
  trasp_r VARCHAR(10) NULL,
  data_serv DATE NULL,
  ora_serv VARCHAR(8) NULL,
  ora_part VARCHAR(8) NULL,
  cod_stato INT NULL,
  cod_serv INT NULL,
  ora_rientro VARCHAR(8) NULL,
  ora_fine VARCHAR(8) NULL,
  note TEXT NULL,
  deleted INT NULL,
  costo DOUBLE NULL,
  num_fatt INT NULL,
  data_fatt DATE NULL,
  pagato INT NULL,
  riferimenti VARCHAR(50) NULL,
  bolla2 VARCHAR(5) NULL,
  dae VARCHAR(5) NOT NULL DEFAULT 'False',
  msa VARCHAR(5) NOT NULL DEFAULT 'False',
  msaonb VARCHAR(5) NOT NULL DEFAULT 'False',
  eli VARCHAR(5) NOT NULL DEFAULT 'False',
  vvf VARCHAR(5) NOT NULL DEFAULT 'False',
  poliz VARCHAR(5) NOT NULL DEFAULT 'False',
  vnote VARCHAR(5) NOT NULL DEFAULT 'False',
  msb VARCHAR(5) NOT NULL DEFAULT 'False',
  luogo_partenza VARCHAR(50) NULL,
  ultima_modifica TIMESTAMP NULL,
  PRIMARY KEY (id_servizio),
  KEY idx_servizi_num (num)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

CREATE TABLE trasport (
  id INT NOT NULL AUTO_INCREMENT,
  num INT NOT NULL,
  nominativo VARCHAR(40) NOT NULL,
  indirizzo VARCHAR(50) NOT NULL,
  cap INT NULL,
  paese VARCHAR(40) NOT NULL,
  datan DATE NULL,
  socio INT NOT NULL DEFAULT 0,
  PRIMARY KEY (id)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

CREATE TABLE sequence (
  id INT NOT NULL,
  PRIMARY KEY (id)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;
