-- Brings a quadrillo_5 made by an earlier creation script to the layout that
-- keeps the repeated sheet numbers of a converted version-4 register: the
-- column servizi.num_repeat (0 for every number the desk draws) and the
-- unique key over num and num_repeat. Run it once, with an administrator's
-- account, before converting an old register into that database, with the
-- database client:
--   mariadb --defaults-extra-file=ADMIN.cnf quadrillo_5 < data/schema/upgrade-repeats.sql
-- Desks of this version read either layout; run it again and it changes nothing.
DELIMITER //
CREATE PROCEDURE add_sheet_repeats()
MODIFIES SQL DATA
BEGIN
  IF NOT EXISTS (SELECT 1 FROM information_schema.columns WHERE table_schema = DATABASE()
                 AND table_name = 'servizi' AND column_name = 'num_repeat') THEN
    ALTER TABLE servizi ADD num_repeat INT NOT NULL DEFAULT 0,
      DROP INDEX uq_servizi_num, ADD UNIQUE KEY uq_servizi_num (num, num_repeat);
  END IF;
END//
CALL add_sheet_repeats()//
DROP PROCEDURE add_sheet_repeats//
DELIMITER ;
