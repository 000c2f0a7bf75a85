-- Transfer claims: who is transferring an order into the ERP right now.
--
-- An addition of this program to the distributor's database; the program runs without it. With
-- it, the approval list's "Netsis'e Aktar ve Yazdır" and the order detail window's "Netsis'e
-- Aktar", in any number of programs at once, never write one order into the ERP twice; a lock set
-- after the approval list was read keeps the order out; and a transfer whose program died is
-- taken over a few minutes later. Without it each program checks the order's state on its own,
-- which two programs transferring the same order at the same moment can both pass.
--
-- One row per order being transferred, deleted after its write-back or failure; tb_siparis is
-- not changed. Safe to run again.

IF OBJECT_ID(N'dbo.TB_ORDER_TRANSFER_CLAIM', N'U') IS NULL
    CREATE TABLE dbo.TB_ORDER_TRANSFER_CLAIM (
        siparis_no INT NOT NULL CONSTRAINT PK_ORDER_TRANSFER_CLAIM PRIMARY KEY,
        CLAIM_TOKEN VARCHAR(40) NOT NULL, -- one per transfer attempt
        CLAIMED_BY VARCHAR(35) NOT NULL,  -- the user's code (KullaniciKodu)
        CLAIMED_AT DATETIME NOT NULL      -- the server's clock
    );
GO

-- The statements the program sends on this table, with their parameters bound by the program
-- (named here as @names). The server's clock stamps every claim; a claim 300 seconds old counts
-- as left behind by a transfer that died.
--
-- Claim the order before its document is built: waiting ('H'; the detail window also 'X'),
-- not locked, and held by nobody. The primary key refuses a second claim that races past the
-- NOT EXISTS.
--
--   INSERT INTO TB_ORDER_TRANSFER_CLAIM (siparis_no, CLAIM_TOKEN, CLAIMED_BY, CLAIMED_AT)
--   SELECT s.siparis_no, @claim_token, @claimed_by, GETDATE() FROM tb_siparis s
--   WHERE s.siparis_no = @siparis_no AND s.onaylanmis IN ('H', @also_waiting) AND s.kilitli = 'H'
--   AND NOT EXISTS (SELECT 1 FROM TB_ORDER_TRANSFER_CLAIM c WHERE c.siparis_no = s.siparis_no)
--
-- When nothing was claimed, why:
--
--   SELECT s.onaylanmis AS onaylanmis, s.kilitli AS kilitli, c.CLAIM_TOKEN AS CLAIM_TOKEN,
--          c.CLAIMED_BY AS CLAIMED_BY, c.CLAIMED_AT AS CLAIMED_AT, GETDATE() AS SERVER_NOW
--   FROM tb_siparis s LEFT JOIN TB_ORDER_TRANSFER_CLAIM c ON c.siparis_no = s.siparis_no
--   WHERE s.siparis_no = @siparis_no
--
-- Take over a claim left behind, only if it is still the one that was read:
--
--   UPDATE TB_ORDER_TRANSFER_CLAIM SET CLAIM_TOKEN = @claim_token, CLAIMED_BY = @claimed_by,
--          CLAIMED_AT = GETDATE()
--   WHERE siparis_no = @siparis_no AND CLAIM_TOKEN = @stale_token
--   AND EXISTS (SELECT 1 FROM tb_siparis s WHERE s.siparis_no = TB_ORDER_TRANSFER_CLAIM.siparis_no
--               AND s.onaylanmis IN ('H', @also_waiting) AND s.kilitli = 'H')
--
-- The write-back of a transfer and the failure of a batch transfer are the program's usual
-- statements on tb_siparis with this condition added, so that only the claim's holder writes and
-- only while the order still waits:
--
--   ... WHERE siparis_no = @siparis_no AND onaylanmis IN ('H','X') AND EXISTS (SELECT 1 FROM
--   TB_ORDER_TRANSFER_CLAIM c WHERE c.siparis_no = tb_siparis.siparis_no AND c.CLAIM_TOKEN = @claim_token)
--
-- Give the order up, in the write-back's transaction after a success:
--
--   DELETE FROM TB_ORDER_TRANSFER_CLAIM WHERE siparis_no = @siparis_no AND CLAIM_TOKEN = @claim_token
